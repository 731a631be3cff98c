#pragma once

#include "platform/terminationsignals.h"

#include <QObject>

class Form1;

// Leaving at a signal (the session ending, Ctrl+C, the terminal closing) the way the exit command
// does, but with nobody there to answer a message box and a session manager that will not wait
// for one: whatever the exit would show goes to stderr instead, and a failure (a settings file
// that could not be saved) ends the program with a non-zero status.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(Form1 &form, QObject *parent = nullptr);

    // The status to end with: 0, or 1 when leaving at a signal reported a failure.
    int status() const { return m_failed ? 1 : 0; }

private:
    void leave(int signal);

    Form1 &m_form;
    TerminationSignals m_signals;
    bool m_leaving = false;
    bool m_failed = false;
};
