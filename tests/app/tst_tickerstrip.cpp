// The ticker label as a strip spanning the bar: on a scroll surface the caption moves without
// widget geometry and is rendered once per change, and a press beside it is the bar's; through
// Qt the strip scrolls what is drawn and shows what a fresh paint would.
#include "app/tickerlabel.h"
#include "desktop/scrollsurface.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

struct SurfaceLog {
    int captions = 0;
    QSize captionSize;
    QImage caption;
    QColor background;
    QList<std::optional<int>> places;
};

class FakeSurface : public ScrollSurface {
public:
    explicit FakeSurface(SurfaceLog &log)
        : m_log(log) {}
    void setCaption(const QImage &rendered) override {
        ++m_log.captions;
        m_log.captionSize = rendered.size();
        m_log.caption = rendered;
    }
    void setBackground(const QColor &colour) override { m_log.background = colour; }
    bool place(std::optional<int> left) override {
        m_log.places << left;
        return true;
    }
    void invalidate() override {}

private:
    SurfaceLog &m_log;
};

class Bar : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

struct Strip {
    SurfaceLog log;
    Bar bar;
    TickerLabel *label;
    Strip()
        : label(new TickerLabel(&bar, std::make_unique<FakeSurface>(log))) {
        bar.resize(400, 40);
        label->setText(QStringLiteral("【 国内】見出し"));
    }
};

// The strip drawn through Qt, under a button and a handle stacked above it as on the bar; it
// counts the pixels each paint of the strip asks for.
struct QtStrip : QObject {
    QWidget bar;
    TickerLabel *label;
    QWidget *button;
    QWidget *handle;
    qint64 painted = 0;
    QtStrip()
        : label(new TickerLabel(&bar, nullptr))
        , button(new QWidget(&bar))
        , handle(new QWidget(&bar)) {
        bar.resize(400, 40);
        label->setText(QStringLiteral("【 国内】見出し"));
        for (QWidget *cover : {button, handle}) {
            cover->setAutoFillBackground(true);
            cover->setPalette(QPalette(Qt::green));
        }
        button->setGeometry(0, 0, 30, 30);
        handle->setGeometry(393, 0, 7, 30);
        label->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                painted += qint64(r.width()) * r.height();
        }
        return false;
    }
    // The strip between the covers as the window shows it, and as a fresh paint draws it, in
    // device pixels.
    QImage shown() const {
        const QRect open(30, 0, 363, label->height());
        // The backing store's own pixels: a grab of the window is not scaled on this platform.
        QPaintDevice *device = bar.backingStore()->paintDevice();
        if (device->devType() != QInternal::Image)
            return {};
        const QImage window = *static_cast<QImage *>(device);
        const qreal ratio = label->devicePixelRatioF();
        return window.copy(
            QRectF(QPointF(open.topLeft()) * ratio, QSizeF(open.size()) * ratio).toRect());
    }
    QImage fresh() const {
        const QRect open(30, 0, 363, label->height());
        return label->grab(open).toImage();
    }
};

} // namespace

class TestTickerStrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stripSpansTheBar();
    void captionMovesOnTheSurface();
    void renderedOncePerChange();
    void highlightIsDrawnInTheCaption();
    void visibilityIsTheCaptions();
    void pressBesideTheCaption_data();
    void pressBesideTheCaption();
    void qtPathShowsAFreshPaint_data();
    void qtPathShowsAFreshPaint();
    void qtPathStepPaintsAColumn();
};

void TestTickerStrip::stripSpansTheBar() {
    Strip s;
    const QFontMetrics metrics(s.label->font());
    QCOMPARE(s.label->geometry(), QRect(0, 0, 400, metrics.height()));
    QCOMPARE(s.label->captionWidth(), metrics.horizontalAdvance(s.label->text()));
    QCOMPARE(s.log.captionSize, QSize(s.label->captionWidth(), metrics.height()));
    // A window resized before it shows hands its size on when it shows.
    s.bar.resize(640, 40);
    s.bar.show();
    QCOMPARE(s.label->width(), 640);
    s.bar.resize(800, 40);
    QCOMPARE(s.label->width(), 800);
}

void TestTickerStrip::captionMovesOnTheSurface() {
    Strip s;
    for (int left : {399, 398, -5, 120}) {
        s.label->moveCaption(left);
        QCOMPARE(s.log.places.last(), std::optional<int>(left));
        QCOMPARE(s.label->captionLeft(), left);
        QCOMPARE(s.label->x(), 0);
    }
}

void TestTickerStrip::renderedOncePerChange() {
    Strip s;
    const int first = s.log.captions;
    for (int left = 300; left > 200; --left)
        s.label->moveCaption(left);
    s.label->setText(s.label->text());
    QCOMPARE(s.log.captions, first);
    s.label->setText(QStringLiteral("【 海外】次の見出し"));
    QCOMPARE(s.log.captions, first + 1);
    s.label->setBackColor(QColor(1, 2, 3));
    QCOMPARE(s.log.captions, first + 2);
    QCOMPARE(s.log.background, QColor(1, 2, 3));
}

namespace {

bool holdsColour(const QImage &image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

// A rule's highlight takes the fore colour's place in the rendered caption, bold when asked; the
// same highlight again renders nothing anew.
void TestTickerStrip::highlightIsDrawnInTheCaption() {
    Strip s;
    s.label->setForeColor(Qt::white);
    s.label->setBackColor(Qt::black);
    QVERIFY(holdsColour(s.log.caption, qRgb(255, 255, 255)));
    const int plainWidth = s.label->captionWidth();
    s.label->setHighlight(QColor(255, 0, 0), true);
    QVERIFY(holdsColour(s.log.caption, qRgb(255, 0, 0)));
    QVERIFY(!holdsColour(s.log.caption, qRgb(255, 255, 255)));
    // The caption's width follows the bold font (as wide or wider, by the font).
    QCOMPARE(s.log.captionSize.width(), s.label->captionWidth());
    QVERIFY(s.label->captionWidth() >= plainWidth);
    const int rendered = s.log.captions;
    s.label->setHighlight(QColor(255, 0, 0), true);
    QCOMPARE(s.log.captions, rendered);
    s.label->setHighlight(std::nullopt, false);
    QVERIFY(holdsColour(s.log.caption, qRgb(255, 255, 255)));
    QCOMPARE(s.label->captionWidth(), plainWidth);
}

void TestTickerStrip::visibilityIsTheCaptions() {
    Strip s;
    s.bar.show();
    s.label->moveCaption(50);
    s.label->setVisible(false);
    QVERIFY(s.label->isCaptionHidden());
    QVERIFY(s.label->isVisible());
    QCOMPARE(s.log.places.last(), std::nullopt);
    s.label->setVisible(true);
    QVERIFY(!s.label->isCaptionHidden());
    QCOMPARE(s.log.places.last(), std::optional<int>(50));
}

void TestTickerStrip::pressBesideTheCaption_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("onCaption");
    QTest::newRow("on the caption") << 60 << true << true;
    QTest::newRow("its first pixel") << 50 << true << true;
    QTest::newRow("left of it") << 49 << true << false;
    QTest::newRow("right of it") << 399 << true << false;
    QTest::newRow("caption hidden") << 60 << false << false;
}

void TestTickerStrip::pressBesideTheCaption() {
    QFETCH(int, x);
    QFETCH(bool, shown);
    QFETCH(bool, onCaption);
    Strip s;
    s.bar.show();
    s.label->moveCaption(50);
    s.label->setVisible(shown);
    QSignalSpy downs(s.label, &TickerLabel::MouseDown);
    QTest::mousePress(s.label, Qt::LeftButton, {}, QPoint(x, 3));
    QCOMPARE(downs.count(), onCaption ? 1 : 0);
    QCOMPARE(s.bar.presses, onCaption ? 0 : 1);
}

void TestTickerStrip::qtPathShowsAFreshPaint_data() {
    QTest::addColumn<QList<int>>("lefts");
    QList<int> leftward;
    for (int left = 398; left > -150; --left)
        leftward << left;
    QTest::newRow("in from under the handle, out under the button") << leftward;
    QTest::newRow("rightward") << QList<int>{-60, -59, -58, 20, 21, 22, 390, 391, 392, 393};
    QTest::newRow("jumps") << QList<int>{300, 10, 250, -100, 350, 351, 120, 119, 500, 100};
}

// Each step shows on the window what a fresh paint of the strip shows: nothing left of the
// caption where it was, nothing missing where it came in.
void TestTickerStrip::qtPathShowsAFreshPaint() {
    QFETCH(QList<int>, lefts);
    QtStrip s;
    s.label->moveCaption(200);
    s.bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.bar));
    for (int left : lefts) {
        s.label->moveCaption(left);
        QCoreApplication::processEvents();
        QCOMPARE(s.label->captionLeft(), left);
        QVERIFY2(s.shown() == s.fresh(), qPrintable(QStringLiteral("at %1").arg(left)));
    }
    s.label->setVisible(false);
    s.label->moveCaption(150);
    QCoreApplication::processEvents();
    QVERIFY(s.shown() == s.fresh());
    s.label->setVisible(true);
    QCoreApplication::processEvents();
    QVERIFY(s.shown() == s.fresh());
}

// A step repaints at most the column the caption uncovers (none when it draws into the backing
// store itself); the rest is scrolled.
void TestTickerStrip::qtPathStepPaintsAColumn() {
    QtStrip s;
    s.label->moveCaption(20);
    s.bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.bar));
    QCoreApplication::processEvents();
    s.painted = 0;
    for (int left = 19; left > 9; --left) {
        s.label->moveCaption(left);
        QCoreApplication::processEvents();
    }
    QVERIFY2(s.painted <= 10 * s.label->height(), qPrintable(QString::number(s.painted)));
}

QTEST_MAIN(TestTickerStrip)
#include "tst_tickerstrip.moc"
