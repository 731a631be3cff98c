#pragma once

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QPushButton;

// The about box: the program's icon, its name and version, and a notice line. OK only hides
// it; its close box destroys it.
class Form3 : public QDialog {
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);
    ~Form3() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class Form3Probe; // the tests' view of the controls

    void createControls();
    void Form_Load();
    void Command1_Click();

    QGroupBox *Frame1;     // the frame "ﾊﾞｰｼﾞｮﾝ情報"
    QLabel *Picture1;      // the program's icon
    QLabel *Label2;        // the name and version
    QLabel *Label1;        // the notice line
    QPushButton *Command1; // OK
};

// The program's one about box, created by its first showing and again after its close box
// destroyed it. It is modeless and has no owner window, so the bar stays usable.
class AboutBox {
public:
    AboutBox() = default;
    AboutBox(const AboutBox &) = delete;
    AboutBox &operator=(const AboutBox &) = delete;
    ~AboutBox();

    // Shows the box; one already shown is only brought forward.
    void show();
    // The box while it exists, shown or hidden; nullptr before the first showing and after its
    // close box.
    Form3 *window() const { return m_box; }

private:
    QPointer<Form3> m_box;
};
