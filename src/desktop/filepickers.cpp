/*
 * Each chooser returns the installed answer's path if there is one, ignoring its own arguments;
 * otherwise it opens Qt's modal dialog without a parent window.
 */
#include "filepickers.h"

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
    return QFileDialog::getOpenFileName(nullptr, caption, QString(), filter);
}

QString saveFile(const QString &caption, const QString &filter, const QString &suggested) {
    if (saveAnswer())
        return saveAnswer()();
    return QFileDialog::getSaveFileName(nullptr, caption, suggested, filter);
}

} // namespace FilePickers
