// Tformmain, the main window: the toolbar, the main browser pane and the
// converter panel that covers it when shown.
//
// The window owns its controls; the handlers read the controls, call the
// window-free logic and write the results back. Every handler runs inside
// the application's error guard.
#pragma once

#include "forex/Settings.h"
#include "platform/browser/BrowserPane.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScreen;
class QScrollArea;
class QMdiSubWindow;
class QPushButton;
class QToolButton;
class TForm1;

namespace forex {
class HttpClient;
}
namespace platform {
class Announcement;
class CommitDelay;
class WaitNotice;
}  // namespace platform

class Tformmain : public QWidget {
    Q_OBJECT
public:
    // Builds every control with its design settings, then runs FormCreate.
    // The HTTP client serves the converter for the life of the window.
    Tformmain(forex::Settings settings, const platform::PaneMakers& makePane,
              std::unique_ptr<forex::HttpClient> http, QWidget* parent = nullptr);
    ~Tformmain() override;

    // The calculator window of the run, created after this window.
    void AttachCalculator(TForm1* form);
    QMdiSubWindow* CalculatorFrame() const;

    // Centres the window on the desktop and shows it.
    void ShowCentred();

    // Controls, in creation order.
    platform::MainBrowserPane* WebBrowser1 = nullptr;
    QFrame* Panel1 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel *Label1 = nullptr, *lbl1 = nullptr, *lbl2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    platform::ResultBrowserPane* WebBrowser2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr;
    QLineEdit *edt1 = nullptr, *edt2 = nullptr;
    platform::WaitNotice* pnlWait = nullptr;  // over the result pane while a conversion waits
    std::unique_ptr<forex::HttpClient> IdHTTP1;

    // Handlers.
    void FormCreate();
    void FormDestroy();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void edt1Change();
    void edt2Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

    // Asks the converter service for the selected pair and the typed amount,
    // and shows the trimmed result in the result pane.
    void ConvertSelected();
    bool Converting() const { return converting_; }

    // The caption: product, maker, contact number and web host.
    static QString CaptionFor(const forex::Settings& settings);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void SearchTyped(QLineEdit* field, QListWidget* list);
    // The converter view, over the main pane, or the browser view.
    void ShowConverter(bool shown);
    void QuickConvert(int source, int target);
    void CreateControls(const platform::PaneMakers& makePane);
    void NameControls();
    void SetTabOrder();
    void WireHandlers();
    // Whether the main pane's tools may act: not while the keys belong to the
    // calculator inside this window.
    bool PageToolsMayAct() const;
    // The window's size: the designed one where the screen has room for it.
    void FitTo(const QScreen* screen);
    // Whether the calculator over the controls hides most of the place: Tab
    // passes it by, as the keys in it could not be seen.
    bool UnderCalculator(const QWidget* place) const;
    // Tells a screen reader what a toolbar button opened; `before` had the
    // keys until then.
    void SayOpened(QWidget* opened, QWidget* before, const QString& said);

    const forex::Settings settings_;
    QPointer<TForm1> Form1;
    QScrollArea* scroller_ = nullptr;
    QWidget* client_ = nullptr;                     // the controls, at their designed places
    platform::Announcement* resultSaid_ = nullptr;  // each result, to a screen reader
    platform::Announcement* toolSaid_ = nullptr;    // what the toolbar's buttons opened
    bool quotationAwaited_ = false;  // the quotation page is opening, its title to be told
    QList<QWidget*> tabOrder_;       // the controls as Tab runs through them
    QPointer<QMdiSubWindow> calculatorFrame_;  // the caption bar and frame Form1 shows in here
    bool converting_ = false;
    platform::CommitDelay* typed_ = nullptr;  // the quick-search fields' input-method commits
};
