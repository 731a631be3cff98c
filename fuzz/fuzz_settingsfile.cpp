// Feeds arbitrary settings files to the reader: each line costs at most its own key, the handles
// are placed once at the end, and whatever was applied is written back in a form that reads back
// whole, setting nothing aside.

#include "fuzzcheck.h"
#include "settings/recordingtarget.h"
#include "settings/settingsfile.h"
#include "text/textcodec.h"

#include <QCoreApplication>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

void checkReading(const SettingsFile::Applied &applied, const RecordingTarget &target) {
    fuzzCheck(!target.calls.isEmpty() && target.calls.last() == u"handles"_s &&
                  target.calls.count(u"handles"_s) == 1,
              u"the handles are not placed once, at the end"_s);
    fuzzCheck(applied.setAside.size() <= SettingsFile::MaxListedLines &&
                  applied.setAsideCount >= applied.setAside.size(),
              u"lines set aside miscounted"_s);
    qsizetype previous = 0;
    for (const SettingsFile::SetAside &line : applied.setAside) {
        fuzzCheck(line.lineNumber > previous && !line.reason.isEmpty(),
                  u"lines set aside out of order or without a reason"_s);
        previous = line.lineNumber;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_settingsfile";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    // The first byte picks the encoding, the rest is the file.
    const bool cp932 = size > 0 && (data[0] & 1);
    TextCodec::setEncoding(cp932 ? TextCodec::Encoding::Cp932 : TextCodec::Encoding::Utf8);
    const QByteArray bytes =
        size > 0 ? QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))
                 : QByteArray();

    Settings settings;
    RecordingTarget target;
    checkReading(SettingsFile::apply(TextCodec::decode(bytes), settings, target), target);

    // The next save writes what was applied; the start after it reads all of it back.
    const QString saved = SettingsFile::format(settings, target.state);
    Settings again;
    RecordingTarget reread;
    const SettingsFile::Applied second = SettingsFile::apply(saved, again, reread);
    fuzzCheck(second.setAsideCount == 0, u"a saved file does not read back whole"_s);
    fuzzCheck(again == settings, u"the settings read back differ"_s);
    fuzzCheck(SettingsFile::format(again, reread.state) == saved, u"a second save differs"_s);
    return 0;
}
