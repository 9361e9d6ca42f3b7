// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/scan/SaneScanner.h"

#include "foundation/ZqLogger.h"
#include "platform/scan/ScanError.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

constexpr double metresPerInch = 0.0254;
// The resolutions offered for a scanner that takes any value of a range.
constexpr int commonResolutions[] = {75, 100, 150, 200, 300, 400, 600, 1200};

// One mutex for the process, shared by all SaneScanner objects; the local static is created on
// first use, with thread-safe initialisation.
std::mutex &saneLock()
{
    static std::mutex shared;
    return shared;
}

// Statuses without a case of their own end as ioFailed, SANE_STATUS_INVAL and SANE_STATUS_EOF
// among them, so callers that give those a meaning test them before check().
ScanError::Case caseOf(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_DEVICE_BUSY:
        return ScanError::Case::deviceBusy;
    case SANE_STATUS_NO_DOCS:
        return ScanError::Case::feederEmpty;
    case SANE_STATUS_JAMMED:
        return ScanError::Case::feederJammed;
    case SANE_STATUS_COVER_OPEN:
        return ScanError::Case::coverOpen;
    case SANE_STATUS_CANCELLED:
        return ScanError::Case::cancelled;
    case SANE_STATUS_UNSUPPORTED:
        return ScanError::Case::unsupported;
    default:
        return ScanError::Case::ioFailed;
    }
}

void check(SANE_Status status, const QString &what)
{
    if (status != SANE_STATUS_GOOD)
        throw ScanError(caseOf(status), what + u": "_s + QString::fromUtf8(sane_strstatus(status)));
}

// The library from sane_init() to sane_exit(), under the lock: one user at a time.
class SaneLibrary
{
public:
    // m_guard is built before sane_init runs and destroyed after sane_exit has run, so both happen
    // under the lock. If sane_init fails, the constructor throws: sane_exit is not called, but the
    // lock is released.
    SaneLibrary()
        : m_guard(saneLock())
    {
        SANE_Int version = 0;
        check(sane_init(&version, nullptr), u"sane_init"_s);
    }

    ~SaneLibrary() { sane_exit(); }

    SaneLibrary(const SaneLibrary &) = delete;
    SaneLibrary &operator=(const SaneLibrary &) = delete;

private:
    std::lock_guard<std::mutex> m_guard;
};

struct SaneCloser {
    void operator()(SANE_Handle handle) const { sane_close(handle); }
};

using SaneHandle = std::unique_ptr<void, SaneCloser>;

SaneHandle openDevice(const QString &device)
{
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(device.toUtf8().constData(), &handle);
    if (status == SANE_STATUS_INVAL)
        throw ScanError(ScanError::Case::noScanner, device);
    check(status, u"sane_open "_s + device);
    return SaneHandle(handle);
}

struct Option {
    SANE_Int index = 0;
    const SANE_Option_Descriptor *descriptor = nullptr;
};

std::optional<Option> findOption(SANE_Handle handle, const char *name)
{
    // Option 0 holds the number of options, so the search starts at 1 and runs until there is no
    // further descriptor.
    for (SANE_Int index = 1;; ++index) {
        const SANE_Option_Descriptor *descriptor = sane_get_option_descriptor(handle, index);
        if (!descriptor)
            return std::nullopt;
        // An option may come without a name, and an inactive one cannot be used at the moment, so
        // it counts as absent.
        if (descriptor->name && std::strcmp(descriptor->name, name) == 0
            && SANE_OPTION_IS_ACTIVE(descriptor->cap))
            return Option{index, descriptor};
    }
}

QStringList stringChoices(const std::optional<Option> &option)
{
    QStringList choices;
    if (!option || option->descriptor->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return choices;
    for (const SANE_String_Const *entry = option->descriptor->constraint.string_list; *entry; ++entry)
        choices.append(QString::fromUtf8(*entry));
    return choices;
}

int toInt(const SANE_Option_Descriptor *descriptor, SANE_Word word)
{
    // Fixed-point words carry 16 fraction bits: 300 dpi is stored as 19660800, and 299.7 plus 0.5
    // truncates to 300.
    return descriptor->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(word) + 0.5) : int(word);
}

QList<int> resolutionChoices(const std::optional<Option> &option)
{
    QList<int> choices;
    if (!option)
        return choices;
    const SANE_Option_Descriptor *descriptor = option->descriptor;
    if (descriptor->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        // The first word is the count; the values follow from index 1.
        const SANE_Word *list = descriptor->constraint.word_list;
        for (SANE_Word i = 1; i <= list[0]; ++i)
            choices.append(toInt(descriptor, list[i]));
    } else if (descriptor->constraint_type == SANE_CONSTRAINT_RANGE) {
        const int minimum = toInt(descriptor, descriptor->constraint.range->min);
        const int maximum = toInt(descriptor, descriptor->constraint.range->max);
        // A range of 50 to 600 dpi offers the seven values from 75 to 600.
        for (const int dpi : commonResolutions) {
            if (dpi >= minimum && dpi <= maximum)
                choices.append(dpi);
        }
    }
    return choices;
}

// Does nothing for an empty value or for an option that is absent, inactive or not settable; a
// value the scanner refuses throws.
void setText(SANE_Handle handle, const char *name, const QString &value)
{
    const std::optional<Option> option = findOption(handle, name);
    if (value.isEmpty() || !option || !SANE_OPTION_IS_SETTABLE(option->descriptor->cap))
        return;
    QByteArray buffer = value.toUtf8();
    // SANE takes the buffer to be descriptor->size bytes long, so shorter text is padded with
    // zeros. "Color" needs 6 bytes with its terminator; with a descriptor size of 32 the buffer
    // gets 32.
    buffer.resize(std::max<qsizetype>(buffer.size() + 1, option->descriptor->size), '\0');
    check(sane_control_option(handle, option->index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr),
          u"setting "_s + QString::fromLatin1(name));
}

// Sets the resolution and answers the one the scanner took.
int setResolution(SANE_Handle handle, int dpi)
{
    const std::optional<Option> option = findOption(handle, SANE_NAME_SCAN_RESOLUTION);
    if (!option)
        return dpi;
    const SANE_Option_Descriptor *descriptor = option->descriptor;
    SANE_Word word = descriptor->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : SANE_Word(dpi);
    if (SANE_OPTION_IS_SETTABLE(descriptor->cap) && descriptor->size == sizeof(SANE_Word))
        check(sane_control_option(handle, option->index, SANE_ACTION_SET_VALUE, &word, nullptr),
              u"setting the resolution"_s);
    // A value of another size does not fit the single word, so it is not read and the requested
    // dpi stands.
    if (descriptor->size != sizeof(SANE_Word))
        return dpi;
    // Read back even when the option could not be set: the scanner may round the value or have a
    // fixed one, and scan() stamps the image with this number.
    check(sane_control_option(handle, option->index, SANE_ACTION_GET_VALUE, &word, nullptr),
          u"reading the resolution"_s);
    return toInt(descriptor, word);
}

QImage imageFrom(const QByteArray &data, const SANE_Parameters &parameters)
{
    const int width = parameters.pixels_per_line;
    const int bytesPerLine = parameters.bytes_per_line;
    // The height comes from the bytes received, since the number of lines may be unknown
    // beforehand. An incomplete last line is dropped: 10250 bytes at 1000 a line make 10 rows.
    const int height = bytesPerLine > 0 ? int(data.size() / bytesPerLine) : 0;
    if (width <= 0 || height <= 0)
        throw ScanError(ScanError::Case::ioFailed, u"the scanner sent no picture"_s);
    const bool colour = parameters.format == SANE_FRAME_RGB;
    if (!colour && parameters.format != SANE_FRAME_GRAY)
        throw ScanError(ScanError::Case::unsupported, u"frame format %1"_s.arg(int(parameters.format)));
    QImage image;
    if (parameters.depth == 1 && !colour) {
        image = QImage(width, height, QImage::Format_Mono);
        // A set bit is black.
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    } else if (parameters.depth == 8) {
        image = QImage(width, height, colour ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    } else if (parameters.depth == 16) {
        // QImage has no format with three 16-bit samples, so colour takes the four-sample one and
        // is widened below.
        image = QImage(width, height, colour ? QImage::Format_RGBX64 : QImage::Format_Grayscale16);
    } else {
        throw ScanError(ScanError::Case::unsupported, u"depth %1"_s.arg(parameters.depth));
    }
    // QImage aligns rows to 4 bytes, while the scanner has its own line length. Ten grey pixels
    // sent as 10 bytes go into a row of 12, and 10 are copied; a line of 16 bytes would be cut to
    // 12.
    const int rowBytes = std::min<int>(bytesPerLine, int(image.bytesPerLine()));
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        const char *source = data.constData() + qsizetype(y) * bytesPerLine;
        if (parameters.depth == 16 && colour) {
            // Three 16-bit samples a pixel into four.
            auto *out = reinterpret_cast<quint16 *>(row);
            const auto *in = reinterpret_cast<const quint16 *>(source);
            for (int x = 0; x < width; ++x) {
                out[4 * x] = in[3 * x];
                out[4 * x + 1] = in[3 * x + 1];
                out[4 * x + 2] = in[3 * x + 2];
                out[4 * x + 3] = 0xFFFF;
            }
        } else {
            std::memcpy(row, source, size_t(rowBytes));
        }
    }
    return image;
}

} // namespace

QList<ScanDevice> SaneScanner::devices()
{
    SaneLibrary library;
    const SANE_Device **list = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones.
    check(sane_get_devices(&list, SANE_FALSE), u"sane_get_devices"_s);
    QList<ScanDevice> found;
    // The null-terminated list belongs to SANE, so its texts are copied while the library is still
    // open.
    for (const SANE_Device **device = list; device && *device; ++device) {
        found.append({QString::fromUtf8((*device)->name),
                      QString::fromUtf8((*device)->vendor),
                      QString::fromUtf8((*device)->model),
                      QString::fromUtf8((*device)->type)});
    }
    return found;
}

ScanCapabilities SaneScanner::capabilities(const QString &device)
{
    SaneLibrary library;
    // Declared after library and so destroyed before it: the device is closed before sane_exit.
    const SaneHandle handle = openDevice(device);
    ScanCapabilities offered;
    offered.sources = stringChoices(findOption(handle.get(), SANE_NAME_SCAN_SOURCE));
    offered.modes = stringChoices(findOption(handle.get(), SANE_NAME_SCAN_MODE));
    offered.resolutions = resolutionChoices(findOption(handle.get(), SANE_NAME_SCAN_RESOLUTION));
    return offered;
}

QImage SaneScanner::scan(const QString &device,
                         const ScanSettings &settings,
                         const std::function<void(double share)> &progress,
                         const std::atomic<bool> &cancel)
{
    // Destruction runs in reverse: ending cancels the scan, handle closes the device, then library
    // calls sane_exit and unlocks. The lock is held throughout, so progress must not call these
    // methods, which would lock the same mutex again.
    SaneLibrary library;
    const SaneHandle handle = openDevice(device);
    // Each setter looks its option up afresh, because setting one option, such as the source, may
    // change the others.
    setText(handle.get(), SANE_NAME_SCAN_SOURCE, settings.source);
    setText(handle.get(), SANE_NAME_SCAN_MODE, settings.mode);
    const int dpi = setResolution(handle.get(), settings.resolution);

    // If the start fails, this throws before ending exists, so sane_cancel is not called.
    check(sane_start(handle.get()), u"sane_start"_s);
    // Whatever happens from here, the scan is ended before the device is closed.
    const std::unique_ptr<void, void (*)(void *)> ending(handle.get(), [](void *h) { sane_cancel(h); });
    SANE_Parameters parameters{};
    // Asked for after sane_start, because before it the values are only estimates.
    check(sane_get_parameters(handle.get(), &parameters), u"sane_get_parameters"_s);
    if (!parameters.last_frame)
        throw ScanError(ScanError::Case::unsupported, u"three-pass colour"_s);
    // An unknown length is reported as -1 lines; expected is then 0, nothing is reserved and
    // progress is not called.
    const qint64 expected = parameters.lines > 0 ? qint64(parameters.lines) * parameters.bytes_per_line : 0;
    QByteArray data;
    if (expected > 0)
        data.reserve(expected);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // Looked at only between reads, so a cancel takes effect once the running sane_read has
        // returned.
        if (cancel.load())
            throw ScanError(ScanError::Case::cancelled, u"cancelled"_s);
        SANE_Int got = 0;
        const SANE_Status status = sane_read(handle.get(),
                                             reinterpret_cast<SANE_Byte *>(chunk.data()),
                                             SANE_Int(chunk.size()),
                                             &got);
        // The normal end of the data, tested before check(), which would throw on it.
        if (status == SANE_STATUS_EOF)
            break;
        check(status, u"sane_read"_s);
        data.append(chunk.constData(), got);
        if (progress && expected > 0)
            progress(std::min(1.0, double(data.size()) / double(expected)));
    }
    QImage image = imageFrom(data, parameters);
    // At 300 dpi, 300 / 0.0254 is 11811.02, which rounds to 11811.
    const int dotsPerMetre = qRound(dpi / metresPerInch);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    zqLogDebug(u"#scan %1 x %2 pixels at %3 dpi from %4"_s.arg(image.width())
                   .arg(image.height())
                   .arg(dpi)
                   .arg(device));
    return image;
}
