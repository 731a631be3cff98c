// The sources tab's OPML import and export.
#include "dialogs/sourcespane.h"

#include "desktop/filepickers.h"
#include "dialogs/sourcesimport.h"
#include "platform/atomicfile.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString OpmlFilter = QStringLiteral("OPML (*.opml *.xml);;すべてのファイル (*)");

void warn(const QString &text) {
    MessageBox::show(text, MessageBox::Icon::Critical);
}

// The entries of the file, or nullopt and why there are none; `error` also says why a list was
// read only in part.
std::optional<QList<SourceEntry>> readImport(const QString &path, const SourcesFormat &format,
                                             QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > SourcesPane::MaxImportSize) {
        *error = QStringLiteral("the file is larger than %1 bytes").arg(SourcesPane::MaxImportSize);
        return std::nullopt;
    }
    return format.parse(file.read(SourcesPane::MaxImportSize), error);
}

} // namespace

// Sources already listed (by address) are skipped, so importing a file twice adds nothing.
void SourcesPane::importClicked() {
    const QString path =
        FilePickers::openFile(QStringLiteral("OPMLファイルの読み込み"), OpmlFilter);
    if (path.isEmpty() || !m_format.parse)
        return;
    QString error;
    const std::optional<QList<SourceEntry>> imported = readImport(path, m_format, &error);
    if (!imported) {
        warn(QStringLiteral("OPMLファイルを読み込めませんでした。\r\n") + error);
        return;
    }
    Import->setEnabled(false);
    auto *import = new SourcesImport(importTarget(), m_format.check, this);
    import->start(*imported, error);
}

SourcesImport::List SourcesPane::importTarget() {
    SourcesImport::List list;
    list.isListed = [this](const QString &url) { return isListed(url); };
    list.isFull = [this] { return List1->topLevelItemCount() >= MaxEntries; };
    list.append = [this](const SourceEntry &entry, const QString &title) {
        if (!title.isEmpty())
            m_feedTitles.insert(entry.url, title);
        appendRow(entry);
    };
    list.progressed = [this](int left) {
        showStatus(QStringLiteral("サイトのフィードを探しています（残り %1 件）").arg(left));
    };
    list.finished = [this](const ImportReport &report) { importFinished(report); };
    return list;
}

void SourcesPane::importFinished(const ImportReport &report) {
    for (SourcesImport *import : findChildren<SourcesImport *>(Qt::FindDirectChildrenOnly))
        import->deleteLater();
    Import->setEnabled(true);
    showStatus(report.text().section(u'\r', 0, 0));
    selectionChanged();
    MessageBox::showDetailed(report.text(), report.details());
}

// Each source under its known name: a source without one of the user's is written with its
// feed's title, so that another reader of the file sees what the list shows.
QList<SourceEntry> SourcesPane::exported() const {
    QList<SourceEntry> list = entries();
    for (SourceEntry &entry : list) {
        if (entry.name.isEmpty())
            entry.name = m_feedTitles.value(entry.url);
    }
    return list;
}

void SourcesPane::exportClicked() {
    QString path = FilePickers::saveFile(QStringLiteral("OPMLファイルの書き出し"), OpmlFilter,
                                         QDir::home().filePath(QStringLiteral("moriwa.opml")));
    if (path.isEmpty() || !m_format.write)
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".opml");
    QString error;
    if (!AtomicFile::write(path, m_format.write(exported()), &error))
        warn(QStringLiteral("OPMLファイルを書き出せませんでした。\r\n") + error);
    else
        MessageBox::show(QStringLiteral("%1 件のソースを書き出しました: %2")
                             .arg(entries().size())
                             .arg(QDir::toNativeSeparators(path)));
}
