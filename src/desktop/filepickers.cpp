#include "filepickers.h"

#include <QDir>
#include <QFileDialog>

namespace FilePickers {
namespace {

// Made on first use, so setting an answer does not depend on the order of static initialisation.
Answer &openAnswer() {
    static Answer value;
    return value;
}

Answer &saveAnswer() {
    static Answer value;
    return value;
}

// Qt's own chooser, whose texts the program's translations make Japanese, as every other window
// of the program is; a desktop's chooser would speak the system's language.
constexpr QFileDialog::Options ChooserOptions = QFileDialog::DontUseNativeDialog;

} // namespace

void setOpenAnswer(Answer answer) {
    openAnswer() = std::move(answer);
}
void setSaveAnswer(Answer answer) {
    saveAnswer() = std::move(answer);
}

QString openFile(const QString &caption, const QString &filter) {
    if (openAnswer())
        return openAnswer()();
    return QFileDialog::getOpenFileName(nullptr, caption, QDir::homePath(), filter, nullptr,
                                        ChooserOptions);
}

QString saveFile(const QString &caption, const QString &filter, const QString &suggested) {
    if (saveAnswer())
        return saveAnswer()();
    return QFileDialog::getSaveFileName(nullptr, caption,
                                        suggested.isEmpty() ? QDir::homePath() : suggested, filter,
                                        nullptr, ChooserOptions);
}

} // namespace FilePickers
