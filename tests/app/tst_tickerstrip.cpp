// The ticker label drawing on a scroll surface: the widget spans the bar as a strip, the caption
// moves on the surface without widget geometry, is rendered once per change, and a press beside
// it is the bar's.
#include "app/tickerlabel.h"
#include "desktop/scrollsurface.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

struct SurfaceLog {
    int captions = 0;
    QSize captionSize;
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

} // namespace

class TestTickerStrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stripSpansTheBar();
    void captionMovesOnTheSurface();
    void renderedOncePerChange();
    void visibilityIsTheCaptions();
    void pressBesideTheCaption_data();
    void pressBesideTheCaption();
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

QTEST_MAIN(TestTickerStrip)
#include "tst_tickerstrip.moc"
