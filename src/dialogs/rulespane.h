#pragma once

#include "dialogs/settingsdialoghost.h"
#include "rules/rule.h"
#include "rules/ruleset.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTimer;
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

    // A count goes through the headlines in slices of about this long, the event loop running
    // between them, so that the dialog answers while tens of thousands are counted.
    static constexpr int SliceMs = 10;

    explicit RulesPane(QWidget *parent = nullptr);
    ~RulesPane() override;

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
    // A count is waiting or under way: the rows show no count meanwhile.
    bool isCounting() const { return m_countPending || m_pass; }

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
    // A count under way (rulespanecount.cpp).
    struct CountPass {
        RuleSet set;
        QList<qsizetype> deciding; // the row whose count a rule's finding goes to
        QList<HeadlineSample> samples;
        QList<qsizetype> counts;
        qsizetype sample = 0;
        qsizetype headline = 0;
        RuleSet::InScope scope;
        bool scoped = false; // scope is the current sample's
    };
    void scheduleCount();
    void countStep();
    void startCount();
    void countSlice();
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
    std::unique_ptr<CountPass> m_pass;
    // Fires when the window system's events are handled: the next slice, or the start.
    QTimer *m_countTimer;
    bool m_edited = false;
    QStringList m_sourceNames;
    Headlines m_headlines;
    Editor m_editor;
};
