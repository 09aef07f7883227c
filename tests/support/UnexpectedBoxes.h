// What every window test program keeps for its whole run: a box that no
// test's own presenter answers fails the test under way at once, naming the
// box's text, and is closed as a user closes it unanswered (never shown, so
// nothing waits on it); and each end of a page's render process is said in
// the test's output with what ended it.
#pragma once

#include "platform/browser/Dialogs.h"
#include "platform/shell/ErrorBox.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>

namespace unexpected_boxes {

// Fails the test under way; outside any test, ends the program, naming the
// box either way.
inline void Fail(const QString& kind, const QString& text) {
    const QByteArray message =
        QStringLiteral("a %1 that no test expected: \"%2\"").arg(kind, text).toUtf8();
    if (QTest::runningTest())
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    else
        qFatal("%s", message.constData());
}

inline const char* EndName(QWebEnginePage::RenderProcessTerminationStatus status) {
    switch (status) {
        case QWebEnginePage::NormalTerminationStatus:
            return "it exited";
        case QWebEnginePage::AbnormalTerminationStatus:
            return "it exited with an error";
        case QWebEnginePage::CrashedTerminationStatus:
            return "it crashed";
        case QWebEnginePage::KilledTerminationStatus:
            return "it was killed";
    }
    return "unknown";
}

// Listens to the render-process ends of every page a view takes: the page is
// made with its view as parent, and is a whole page only once the event
// under way has been handled.
class RenderEndNotes : public QObject {
public:
    RenderEndNotes() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ChildAdded || !qobject_cast<QWebEngineView*>(watched))
            return false;
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        QMetaObject::invokeMethod(
            this,
            [child] {
                if (auto* page = qobject_cast<QWebEnginePage*>(child.data()))
                    QObject::connect(
                        page, &QWebEnginePage::renderProcessTerminated, page,
                        [page](QWebEnginePage::RenderProcessTerminationStatus s, int code) {
                            qInfo(
                                "The render process of the page at \"%s\" ended: "
                                "%s (exit code or signal %d).",
                                qPrintable(page->url().toString()), EndName(s), code);
                        });
            },
            Qt::QueuedConnection);
        return false;
    }
};

}  // namespace unexpected_boxes

struct UnexpectedBoxes {
    platform::ScopedMessageBoxPresenter message{[](const platform::MessageBoxRequest& r) {
        unexpected_boxes::Fail("message box", r.text);
        return r.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : r.defaultButton;
    }};
    platform::ScopedPageDialogPresenter pageDialog{[](const platform::PageDialogRequest& r) {
        unexpected_boxes::Fail("page's box", r.text);
        return platform::PageDialogAnswer{};
    }};
    platform::ScopedSaveFilePresenter saveFile{[](const platform::SaveFileRequest& r) {
        unexpected_boxes::Fail("save dialog", r.title + ": " + r.proposedPath);
        return platform::SaveFileAnswer{};
    }};
    platform::ScopedSignInPresenter signIn{[](const platform::SignInRequest& r) {
        unexpected_boxes::Fail("sign-in dialog", r.host + " " + r.realm);
        return platform::SignInAnswer{};
    }};
    platform::ScopedPrintPresenter print{[](const platform::PrintRequest&) {
        unexpected_boxes::Fail("print dialog", {});
        return false;
    }};
    unexpected_boxes::RenderEndNotes renderEnds;
};
