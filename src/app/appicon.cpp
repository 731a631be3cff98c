#include "appicon.h"

#include <QFile>

// Resources of a static library must be registered by name, outside any namespace.
static void initAppResources() {
    Q_INIT_RESOURCE(app);
}

namespace AppIcon {

QIcon icon() {
    static const QIcon value = [] {
        initAppResources();
        QIcon icon;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString path = QStringLiteral(":/icons/moriwa-%1.png").arg(size);
            if (QFile::exists(path))
                icon.addFile(path, QSize(size, size));
        }
        return icon;
    }();
    return value;
}

} // namespace AppIcon
