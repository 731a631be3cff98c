#pragma once

#include <QWidget>
#include <memory>

class HeadlineSearch;
class HeadlineTree;
class HeadlineTreeView;
class SearchLine;

// TreeView1's place in the window. The list is closed on most desktops for the whole run, and a
// tree view costs megabytes of the program's memory and milliseconds of its start even unseen,
// so the view is made only when the pane first comes into sight in its window (or when asked
// for), and then fills the pane. It takes over the tree's state as it is at that moment, and
// is hidden whenever the pane is out of sight again.
//
// Typing on the list (or Ctrl+F) opens a search line at the pane's top, and the list shows only
// the headlines that hold the words typed (HeadlineSearch); Esc, or closing the list, ends the
// search and frees its index.
class TreeViewPane : public QWidget {
    Q_OBJECT
public:
    TreeViewPane(HeadlineTree *tree, QWidget *parent);
    ~TreeViewPane() override;

    // The view, made now when it was not yet.
    HeadlineTreeView *view();
    // The search line; nullptr until a search first opens.
    SearchLine *searchLine() const { return m_line; }
    bool isSearching() const { return m_search != nullptr; }
    // Opens the search (when it is not open) with this text typed into its line.
    void openSearch(const QString &typed);
    void closeSearch();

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
    void layOut();
    void searchFor(const QString &text);
    void showMatches();

    HeadlineTree *m_tree;
    HeadlineTreeView *m_view = nullptr;
    SearchLine *m_line = nullptr;
    std::unique_ptr<HeadlineSearch> m_search;
};
