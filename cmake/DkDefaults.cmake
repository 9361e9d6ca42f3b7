# SPDX-License-Identifier: AGPL-3.0-or-later
# Warnings and definitions shared by every target of the project; each target links it PRIVATE.
add_library(dk_defaults INTERFACE)
target_compile_options(dk_defaults INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(dk_defaults INTERFACE
    QT_NO_KEYWORDS
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
)
