#pragma once

#include <QWidget>

class HeadlineTree;
class HeadlineTreeView;

// TreeView1's place in the window. The list is closed on most desktops for the whole run, and a
// tree view costs megabytes of the program's memory and milliseconds of its start even unseen,
// so the view is made only when the pane first comes into sight in its window (or when asked
// for), and then fills the pane. It takes over the tree's state as it is at that moment, and
// is hidden whenever the pane is out of sight again.
class TreeViewPane : public QWidget {
    Q_OBJECT
public:
    TreeViewPane(HeadlineTree *tree, QWidget *parent);

    // The view, made now when it was not yet.
    HeadlineTreeView *view();

Q_SIGNALS:
    void viewMade(HeadlineTreeView *view);
    // The pane came into sight: the list was opened.
    void cameIntoSight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool inSight() const;
    void followSight();

    HeadlineTree *m_tree;
    HeadlineTreeView *m_view = nullptr;
};
