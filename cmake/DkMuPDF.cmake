# SPDX-License-Identifier: AGPL-3.0-or-later
# MuPDF as one imported target, MuPDF::MuPDF. Debian ships libmupdf as a static library, so the target
# carries the libraries it needs in its static form, and harfbuzz, which libmupdf uses but its pkg-config
# file does not name.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(MuPDF REQUIRED mupdf)
pkg_check_modules(HarfBuzz REQUIRED IMPORTED_TARGET harfbuzz)

if(NOT TARGET MuPDF::MuPDF)
    add_library(MuPDF::MuPDF INTERFACE IMPORTED GLOBAL)
    set_target_properties(MuPDF::MuPDF PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${MuPDF_STATIC_INCLUDE_DIRS}"
        INTERFACE_COMPILE_OPTIONS "${MuPDF_STATIC_CFLAGS_OTHER}"
        INTERFACE_LINK_LIBRARIES "${MuPDF_STATIC_LDFLAGS};PkgConfig::HarfBuzz;Threads::Threads")
endif()
