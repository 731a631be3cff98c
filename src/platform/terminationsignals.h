#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C, the terminal closing) into a Qt
// signal on the thread that owns this object, so that the program leaves the way its exit
// command does instead of dying with its settings unsaved. The handler only writes the signal's
// number into a socket pair; a socket notifier reads it in the event loop. One instance at a
// time; the previous handlers come back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be installed; the signals then act as before.
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
