/*
 * Runs the form's exit command on a termination signal, sending its messages to stderr and
 * remembering critical ones for status().
 */
#include "sessionend.h"

#include "app/form1.h"
#include "platform/messagebox.h"

#include <cstdio>

SessionEnd::SessionEnd(Form1 &form, QObject *parent)
    : QObject(parent)
    , m_form(form) {
    connect(&m_signals, &TerminationSignals::terminationRequested, this, &SessionEnd::leave);
}

void SessionEnd::leave(int signal) {
    Q_UNUSED(signal);
    // Further signals are ignored, so the exit command runs once.
    if (m_leaving)
        return;
    m_leaving = true;
    // Installed before the exit starts, so its messages come here.
    MessageBox::setHandler([this](const QString &text, MessageBox::Icon icon) {
        if (icon == MessageBox::Icon::Critical)
            m_failed = true;
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(": "));
        std::fputs(QStringLiteral("moriwa: %1\n").arg(line).toLocal8Bit().constData(), stderr);
    });
    m_form.mnEnd_Click();
}
