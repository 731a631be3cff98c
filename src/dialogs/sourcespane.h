#pragma once

#include "accounts/accountedit.h"
#include "dialogs/sourcesimport.h"
#include "feeds/sourceentry.h"

#include <QGroupBox>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class StatusLine;

// The settings dialog's tab "ソース": the list of sources (name and address) as edit state, with
// adding, removing, renaming, reordering, and OPML import and export. The list changes nothing
// until the dialog hands it over with OK or Apply.
class SourcesPane : public QGroupBox {
    Q_OBJECT
public:
    // The most sources the list takes, as many as the sources file is read for.
    static constexpr qsizetype MaxEntries = 1000;
    // An OPML file to import is read up to this size.
    static constexpr qint64 MaxImportSize = 4 * 1024 * 1024;
    // The list opens with room for this many rows, names this many wide characters long and
    // addresses this many characters long.
    static constexpr int OpeningRows = 8;
    static constexpr int NameChars = 12;
    static constexpr int AddressChars = 44;
    static constexpr int FolderChars = 6;

    explicit SourcesPane(QWidget *parent = nullptr);

    void setFormat(SourcesFormat format) { m_format = std::move(format); }
    // `feedTitles` (by address) are shown, greyed, as the names of sources the list leaves
    // unnamed: the names that apply to them.
    void setEntries(const QList<SourceEntry> &entries,
                    const QHash<QString, QString> &feedTitles = {});
    QList<SourceEntry> entries() const;
    // The accounts, each a line of its own after the sources; removed like them.
    void setAccounts(const QList<AccountEdit> &accounts);
    QList<AccountEdit> accounts() const;

    // The address field takes the focus.
    void focusAddress();
    // Asks for an OPML file and adds its sources, as the import button does.
    void importFile() { importClicked(); }

    // What the pane must grow by for the list to show its opening rows and columns whole.
    QSize roomWanted() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SourcesPaneProbe; // the tests' view of the controls

    void createControls();
    void layOut();
    struct Columns {
        int name;
        int address;
        int folder;
        int sum() const { return name + address + folder; }
    };
    Columns columnsWanted() const;
    void shareColumns(int width);
    void connectEvents();
    void selectionChanged();
    void appendRow(const SourceEntry &entry);
    void showName(QTreeWidgetItem *item, const QString &name);
    QList<SourceEntry> exported() const;
    int selectedRow() const;
    void select(int row);
    bool isListed(const QString &url) const;

    void addClicked();
    QTreeWidgetItem *addEntry(const QString &name, const QString &url);
    void takeChecked(const QString &name, const QString &url, const CheckedSource &checked);
    void offerOthers(const CheckedSource &checked);
    void chooseFound(int index);
    void showStatus(const QString &text);
    void showRowStatus(QTreeWidgetItem *row, const QString &text);
    void removeClicked();
    void renameClicked();
    void move(int by);
    void importClicked();
    SourcesImport::List importTarget();
    void importFinished(const ImportReport &report);
    void exportClicked();
    void addAccountClicked();
    void appendAccountRow(const AccountEdit &account);
    static bool isAccountRow(const QTreeWidgetItem *item);

    QTreeWidget *List1; // the sources, name and address
    QLineEdit *Text1;   // the address to add
    QLineEdit *Text2;   // the name to add or rename to
    QPushButton *Add;
    QPushButton *Remove;
    QPushButton *Rename;
    QPushButton *Up;
    QPushButton *Down;
    QPushButton *Import;
    QPushButton *Export;
    StatusLine *m_status; // what an address added turned out to be
    QComboBox *m_found;   // a page's feeds, when it declares several
    QTreeWidgetItem *m_foundRow = nullptr;
    QString m_foundTitle;
    QWidget *m_urlLabel;
    QWidget *m_nameLabel;
    QPushButton *AddAccount;

    SourcesFormat m_format;
    QHash<QString, QString> m_feedTitles;
};
