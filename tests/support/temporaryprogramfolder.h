#pragma once

#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "support/desktopseams.h"
#include "text/textcodec.h"

#include <QFile>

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
    ~TemporaryProgramFolder() { resetDesktopSeams(); }
    TemporaryProgramFolder(const TemporaryProgramFolder &) = delete;
    TemporaryProgramFolder &operator=(const TemporaryProgramFolder &) = delete;

    QString path() const { return m_dir.path(); }

    // The line of the settings file that sets the key ("<no line>", "<no file>" otherwise).
    static QString settingsLine(const QString &key) {
        QFile file(ProgramFolder::settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<no file>");
        for (const QString &line :
             TextCodec::decode(file.readAll()).split(QStringLiteral("\r\n"))) {
            if (line.startsWith(key + u'='))
                return line;
        }
        return QStringLiteral("<no line>");
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    QList<Message> messages;

private:
    QTemporaryDir m_dir;
};
