#pragma once

#include "dialogs/settingsdialoghost.h"
#include "rules/rule.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;
class StatusLine;

// The settings dialog's tab "ルール": the headline rules in their order (the first that finds a
// headline decides), as edit state, with adding, editing, removing and moving, and beside each
// rule how many of the current headlines it decides. The list changes nothing until the dialog
// hands it over with OK or Apply. A rules file not read whole is shown, and not edited.
class RulesPane : public QGroupBox {
    Q_OBJECT
public:
    // Edits a rule (a new one: the default rule); nullopt when the user cancels. The real one is
    // a modal RuleDialog; tests answer in its place.
    using Editor =
        std::function<std::optional<Rule>(const Rule &rule, const QStringList &sourceNames)>;
    using Headlines = std::function<QList<HeadlineSample>()>;

    enum Column {
        ActionColumn,
        WordsColumn,
        WhereColumn,
        SourcesColumn,
        ColourColumn,
        CountColumn
    };

    explicit RulesPane(QWidget *parent = nullptr);

    // `error`: why some or all of the file is not used; `whole` false: the list is read-only.
    void setRules(const QList<Rule> &rules, const QString &error, bool whole);
    QList<Rule> rules() const { return m_rules; }
    // The list was changed since setRules: only then does it take the place of the file's.
    bool isEdited() const { return m_edited; }
    void setSourceNames(const QStringList &names) { m_sourceNames = names; }
    // Where the counts come from: asked once each time the list is shown or edited.
    void setHeadlines(Headlines headlines);
    void setNotificationsAvailable(bool available);
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    // How many of the current headlines each rule decides, by row, at the last count.
    const QList<qsizetype> &counts() const { return m_counts; }

private:
    friend class RulesPaneProbe; // the tests' view of the controls

    void createControls();
    void layOut();
    void connectEvents();
    void showRows();
    void showRow(int row);
    int selectedRow() const;
    void select(int row);
    void selectionChanged();
    void addClicked();
    void editClicked();
    void removeClicked();
    void move(int by);
    void edited();
    // rulespanecount.cpp
    void scheduleCount();
    void count();
    void showCounts();

    QTreeWidget *List1;
    QPushButton *Add;
    QPushButton *Edit;
    QPushButton *Remove;
    QPushButton *Up;
    QPushButton *Down;
    StatusLine *m_fileStatus; // why the file is not used whole
    QLabel *m_noNotifications;

    QList<Rule> m_rules;
    QList<qsizetype> m_counts;
    bool m_readOnly = false;
    bool m_countPending = false;
    bool m_edited = false;
    QStringList m_sourceNames;
    Headlines m_headlines;
    Editor m_editor;
};
