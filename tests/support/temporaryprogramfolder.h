#pragma once

#include "messagebox.h"
#include "programfolder.h"
#include "seams.h"

#include <QList>
#include <QTemporaryDir>

// A fresh program folder for one test, with the program's message boxes recorded instead of
// shown. Every stand-in is put back when it goes.
class TemporaryProgramFolder {
public:
    struct Message {
        QString text;
        MessageBox::Icon icon;
    };

    TemporaryProgramFolder() {
        ProgramFolder::setPath(m_dir.path());
        MessageBox::setHandler([this](const QString &text, MessageBox::Icon icon) {
            messages.append({text, icon});
        });
    }
    ~TemporaryProgramFolder() { resetSeams(); }
    TemporaryProgramFolder(const TemporaryProgramFolder &) = delete;
    TemporaryProgramFolder &operator=(const TemporaryProgramFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    QList<Message> messages;

private:
    QTemporaryDir m_dir;
};
