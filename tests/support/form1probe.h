#pragma once

#include "app/form1.h"
#include "app/headlinetreeview.h"
#include "app/progressline.h"
#include "app/treeviewpane.h"
#include "session/newssession.h"
#include "support/contextmenuprobe.h"
#include "support/tickerprobe.h"

// The tests' view of the bar window: its controls and state fields, read and set as the
// window's own code does.
class Form1Probe {
public:
    explicit Form1Probe(Form1 &form)
        : Label1(form.Label1)
        , Command1(form.Command1)
        , Picture1(form.Picture1)
        , Picture2(form.Picture2)
        , listPane(form.TreeView1)
        , TreeView1(form.TreeView1->view())
        , Timer1(form.Timer1)
        , WebBrowser1(form.WebBrowser1)
        , menu(*form.m_menu)
        , progressLine(form.m_progressLine)
        , settings(form.m_settings)
        , session(*form.m_session)
        , m_ticker(form.m_ticker)
        , NewsNo(m_ticker.NewsNo)
        , NewsCount(m_ticker.NewsCount)
        , LastFetch(m_ticker.LastFetch)
        , WindowShown(form.WindowShown)
        , BarHeight(form.BarHeight)
        , ScrollOffset(m_ticker.ScrollOffset)
        , retry(form.m_session->retry())
        , smooth(form.m_smooth)
        , m_form(form) {}

    // The settings file written as the window writes it (exit, Apply, the wheel).
    bool save(QString *error = nullptr) { return m_form.saveSettings(error); }

    TickerLabel *const Label1;
    QPushButton *const Command1;
    QWidget *const Picture1;
    QWidget *const Picture2;
    TreeViewPane *const listPane;      // TreeView1's place in the window
    HeadlineTreeView *const TreeView1; // made by the probe when the list has not opened yet
    IntervalTimer *const Timer1;
    PageLoader *const WebBrowser1;
    ContextMenuProbe menu;
    ProgressLine *const progressLine;

    Settings &settings;
    NewsSession &session;

private:
    TickerProbe m_ticker;

public:
    qint16 &NewsNo;
    qint16 &NewsCount;
    QDateTime &LastFetch;
    bool &WindowShown;
    float &BarHeight;
    qint32 &ScrollOffset;
    LoadRetry &retry;
    SmoothSteps &smooth;
    // None before the first round of a sources list.
    SourceFetch *sourceFetch() const { return session.sourceFetch(); }

private:
    Form1 &m_form;
};
