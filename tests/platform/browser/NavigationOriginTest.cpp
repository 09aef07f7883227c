// Whose load is under way, told from the engine's events in the orders the
// engine really sends them (the real-engine tests of the box rule and of
// downloads check that it still does): each row is one sequence, with the
// answers the box rule and the download rule get along it and at its end.
#include "platform/browser/NavigationOrigin.h"

#include <QUrl>

#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::NavigationOrigin;
using End = NavigationOrigin::End;
using Kind = NavigationOrigin::Kind;
using Press = NavigationOrigin::Press;
using Whose = NavigationOrigin::Whose;

const QUrl kPage("http://127.0.0.1:8000/page");
const QUrl kOther("http://127.0.0.1:8000/other");
const QUrl kMoved("http://127.0.0.1:8000/moved");
const QUrl kFile("http://127.0.0.1:8000/rates.csv");
const QUrl kOurPage("data:text/html;charset=UTF-8,%3Ctitle%3E");

// One event, or one question asked as the rules ask it at that point.
struct Step {
    enum class Op {
        Hover,
        Press,
        Menu,
        Program,
        Ask,
        Start,
        Commit,
        EndLoad,
        RendererEnds,
        // The rules' questions and marks: a download comes (and is from the
        // document shown or not), the user stops the page's boxes, the page's
        // own save or print box shows, a web load is under way or not.
        Download,
        StopBoxes,
        OwnBox,
        WebLoad,
    } op;
    QUrl url = {};
    Kind kind = Kind::Other;
    bool flag = true;  // a main frame; a web load; the answer expected
    End end = End::Succeeded;
    Press press = Press::Click;
};

// The mouse comes over a link (an empty address: over none).
Step Hover(const QUrl& url) { return {Step::Op::Hover, url}; }
Step Pressed(Press press) { return {Step::Op::Press, {}, {}, true, {}, press}; }
// A click on nothing, and one on a link the mouse came over.
Step Click() { return Pressed(Press::Click); }
std::vector<Step> ClickOn(const QUrl& link) { return {Hover(link), Click()}; }
Step Menu() { return {Step::Op::Menu}; }
Step Program() { return {Step::Op::Program}; }
Step Ask(const QUrl& url, Kind kind, bool mainFrame = true) {
    return {Step::Op::Ask, url, kind, mainFrame};
}
Step Start(bool web = true) { return {Step::Op::Start, {}, {}, web}; }
Step Commit(const QUrl& url) { return {Step::Op::Commit, url}; }
Step EndLoad(const QUrl& url, End end) { return {Step::Op::EndLoad, url, {}, true, end}; }
Step RendererEnds() { return {Step::Op::RendererEnds}; }
Step Download(const QUrl& url, bool fromShown) { return {Step::Op::Download, url, {}, fromShown}; }
Step StopBoxes() { return {Step::Op::StopBoxes}; }
Step OwnBox() { return {Step::Op::OwnBox}; }
Step WebLoad(bool underWay) { return {Step::Op::WebLoad, {}, {}, underWay}; }

// A document's whole load as the engine reports it: asked, started (the
// mouse then over no link), shown, ended.
std::vector<Step> Loads(const QUrl& url, Kind kind) {
    return {Ask(url, kind), Start(), Hover({}), Commit(url), EndLoad(url, End::Succeeded)};
}

// The program's start page, loaded.
std::vector<Step> Opened() {
    std::vector<Step> steps{Program()};
    for (const Step& s : Loads(kPage, Kind::Typed)) steps.push_back(s);
    return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Row {
    const char* name;
    std::vector<Step> steps;
    Whose whose;                             // of the last load
    std::optional<bool> stopHolds = {};      // the user's stop, where the row stops the boxes
    std::optional<bool> ownBoxMayCome = {};  // again, where the row shows one
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class NavigationOriginTest : public testing::TestWithParam<Row> {};

TEST_P(NavigationOriginTest, AnswersAsTheRulesAsk) {
    NavigationOrigin origin;
    std::optional<unsigned> stoppedIn;
    std::optional<unsigned> ownBoxIn;
    int at = 0;
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "step " << at++);
        switch (s.op) {
            case Step::Op::Hover:
                origin.LinkHovered(s.url);
                break;
            case Step::Op::Press:
                origin.Pressed(s.press);
                break;
            case Step::Op::Menu:
                origin.UserNavigates();
                break;
            case Step::Op::Program:
                origin.ProgramNavigates();
                break;
            case Step::Op::Ask:
                origin.NavigationAsked(s.url, s.kind, s.flag);
                break;
            case Step::Op::Start:
                origin.LoadStarted(s.flag);
                break;
            case Step::Op::Commit:
                origin.Committed(s.url);
                break;
            case Step::Op::EndLoad:
                origin.LoadEnded(s.url, s.end);
                break;
            case Step::Op::RendererEnds:
                origin.RenderProcessEnded();
                break;
            case Step::Op::Download:
                EXPECT_EQ(origin.FromShownDocument(s.url), s.flag);
                break;
            case Step::Op::StopBoxes:
                stoppedIn = origin.Slate();
                break;
            case Step::Op::OwnBox:
                ownBoxIn = origin.Action();
                break;
            case Step::Op::WebLoad:
                EXPECT_EQ(origin.WebLoadUnderWay(), s.flag);
                break;
        }
    }
    EXPECT_EQ(origin.Loading(), GetParam().whose);
    if (GetParam().stopHolds) {
        EXPECT_EQ(stoppedIn == origin.Slate(), *GetParam().stopHolds);
    }
    if (GetParam().ownBoxMayCome) {
        EXPECT_EQ(ownBoxIn != origin.Action(), *GetParam().ownBoxMayCome);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NavigationOriginTest,
    testing::Values(
        Row{"TheProgramsStartPage",
            {Program(), Ask(kPage, Kind::Typed), Start(), WebLoad(true), Commit(kPage),
             Download(kFile, true), EndLoad(kPage, End::Succeeded), WebLoad(false),
             Download(kFile, true)},
            Whose::Program},
        // The page reloads before its own load has ended (a picture still
        // coming): the engine sends one redirect and no load of its own.
        Row{"AReloadInsideItsOwnLoadIsThePagesOwn",
            {Program(), Ask(kPage, Kind::Typed), Start(), Commit(kPage), StopBoxes(),
             Ask(kPage, Kind::Redirect), Download(kFile, false), EndLoad(kPage, End::Succeeded),
             Download(kFile, false)},
            Whose::Page,
            true},
        // The same reload, or one right after the frame that asks for a
        // download, as the engine of Qt 6.8 reports it: the document's
        // script asks to reload before the engine says it shows the document.
        Row{"AReloadInsideItsOwnLoadAsQt68ReportsIt",
            {Program(), Ask(kPage, Kind::Typed), Start(), StopBoxes(), Ask(kPage, Kind::Redirect),
             Commit(kPage), Download(kFile, false), EndLoad(kPage, End::Succeeded),
             Download(kFile, false)},
            Whose::Page,
            true},
        Row{"AFrameDownloadThenAReloadInsideTheLoadAsQt68ReportsIt",
            {Program(), Ask(kPage, Kind::Typed), Start(), Ask(kFile, Kind::Other, false),
             Ask(kPage, Kind::Redirect), Commit(kPage), Download(kFile, false),
             EndLoad(kPage, End::Succeeded)},
            Whose::Page},
        // A frame of the document the user went to asks for a download; the
        // download ends the document's load, so it comes first.
        Row{"AFrameDownloadBeforeTheUsersDocumentHasLoaded",
            Opened() + ClickOn(kOther) +
                std::vector{Ask(kOther, Kind::LinkClicked), Start(), Download(kFile, false),
                            Commit(kOther), Download(kFile, true), EndLoad(kOther, End::Succeeded)},
            Whose::User},
        Row{"AFrameDownloadBeforeTheProgramsPageHasLoaded",
            {Program(), Ask(kPage, Kind::Typed), Start(), Commit(kPage), Download(kFile, true),
             EndLoad(kPage, End::Succeeded)},
            Whose::Program},
        // The user stopped the page's alerts and clicks on nothing; the page
        // reloads itself, which the engine reports as a redirect once its
        // load has ended, or as a reload.
        Row{"AClickOnNothingThenThePagesReload",
            Opened() + std::vector{StopBoxes(), OwnBox(), Click()} + Loads(kPage, Kind::Redirect),
            Whose::Page, true, true},
        Row{"AClickOnNothingThenThePagesReloadInsideItsLoad",
            Opened() + std::vector{StopBoxes(), Click(), Ask(kPage, Kind::Reload), Start(),
                                   Commit(kPage), Ask(kPage, Kind::Redirect),
                                   Download(kFile, false), EndLoad(kPage, End::Succeeded)},
            Whose::Page, true},
        // The script's `location =` comes as a clicked link.
        Row{"AClickOnNothingThenAScriptsLocation",
            Opened() + std::vector{StopBoxes(), OwnBox(), Click()} +
                Loads(kPage, Kind::LinkClicked) + std::vector{Download(kFile, false)},
            Whose::Page, true, true},
        Row{"AClickOnALinkThenAScriptsLocationElsewhere",
            Opened() + std::vector{StopBoxes()} + ClickOn(kOther) +
                Loads(kMoved, Kind::LinkClicked),
            Whose::Page, true},
        Row{"TypingThenAScriptsLocation",
            Opened() + std::vector{StopBoxes(), Pressed(Press::Other), Pressed(Press::Space)} +
                Loads(kPage, Kind::LinkClicked),
            Whose::Page, true},
        Row{"ARightClickOnALinkThenAScriptsLocation",
            Opened() + std::vector{StopBoxes(), Hover(kPage), Pressed(Press::Other)} +
                Loads(kPage, Kind::LinkClicked),
            Whose::Page, true},
        Row{"APageThatReloadsItselfKeepsItsSlate",
            Opened() + std::vector{StopBoxes(), OwnBox()} + Loads(kPage, Kind::Reload) +
                std::vector{Download(kFile, false)},
            Whose::Page, true, false},
        Row{"TheMenusReloadGivesACleanSlate",
            Opened() + std::vector{StopBoxes(), OwnBox(), Menu()} + Loads(kPage, Kind::Reload) +
                std::vector{Download(kFile, true)},
            Whose::User, false, true},
        Row{"AClickedLinkGivesACleanSlate",
            Opened() + std::vector{StopBoxes(), OwnBox()} + ClickOn(kOther) +
                Loads(kOther, Kind::LinkClicked),
            Whose::User, false, true},
        Row{"EnterOnAFocusedLink",
            Opened() + std::vector{StopBoxes(), Pressed(Press::Enter)} +
                Loads(kOther, Kind::LinkClicked),
            Whose::User, false},
        Row{"AFormTheUserSendsWithAClick",
            Opened() + std::vector{StopBoxes(), Click()} + Loads(kOther, Kind::FormSubmitted),
            Whose::User, false},
        Row{"AFormTheUserSendsWithSpace",
            Opened() + std::vector{StopBoxes(), Pressed(Press::Space)} +
                Loads(kOther, Kind::FormSubmitted),
            Whose::User, false},
        Row{"TheMenusBackAndForward",
            Opened() + ClickOn(kOther) + Loads(kOther, Kind::LinkClicked) +
                std::vector{StopBoxes(), Menu()} + Loads(kPage, Kind::BackForward) +
                std::vector{Menu()} + Loads(kOther, Kind::BackForward),
            Whose::User, false},
        Row{"ThePagesOwnHistoryBack",
            Opened() + ClickOn(kOther) + Loads(kOther, Kind::LinkClicked) +
                std::vector{StopBoxes()} + Loads(kPage, Kind::BackForward) +
                std::vector{Download(kFile, false)},
            Whose::Page, true},
        // The server sends the user's link on to another address.
        Row{"AServersRedirectOfTheUsersLink",
            Opened() + std::vector{StopBoxes()} + ClickOn(kOther) +
                std::vector{Ask(kOther, Kind::LinkClicked), Start(), Ask(kMoved, Kind::Redirect),
                            Commit(kMoved), Download(kFile, true), EndLoad(kMoved, End::Succeeded),
                            Download(kFile, true)},
            Whose::User, false},
        Row{"AServersRedirectOfThePagesOwnNavigation",
            Opened() + std::vector{StopBoxes(), Ask(kOther, Kind::LinkClicked), Start(),
                                   Ask(kMoved, Kind::Redirect), Commit(kMoved),
                                   EndLoad(kMoved, End::Succeeded), Download(kFile, false), Click(),
                                   Download(kFile, true)},
            Whose::Page, true},
        Row{"ASubframesNavigationIsNotTheTopFrames",
            Opened() + std::vector{StopBoxes()} + ClickOn(kOther) +
                std::vector{Ask(kOther, Kind::LinkClicked, false), Download(kFile, true),
                            Ask(kPage, Kind::Reload), Start(), Commit(kPage),
                            EndLoad(kPage, End::Succeeded)},
            Whose::Page, true},
        // A link to a file: the load stops, without a document, as the
        // download it became comes.
        Row{"ADownloadLinkTheUserClicks",
            Opened() + ClickOn(kFile) +
                std::vector{Ask(kFile, Kind::LinkClicked), Start(), Download(kFile, true),
                            EndLoad(kFile, End::Stopped), Download(kFile, true),
                            Download(kOther, true)},
            Whose::User},
        Row{"ADownloadAsTheTopFrameGoesElsewhere",
            Opened() + ClickOn(kOther) +
                std::vector{Ask(kOther, Kind::LinkClicked), Start(), Download(kFile, false),
                            Commit(kOther), EndLoad(kOther, End::Succeeded), Download(kFile, true)},
            Whose::User},
        // The engine fails the page's own reload (net::ERR_FAILED on a busy
        // machine); our page for its address follows, as the page's own.
        Row{"AFailedLoadOfThePagesOwnReload",
            Opened() + std::vector{StopBoxes(), Ask(kPage, Kind::Reload), Start(),
                                   Download(kFile, false), EndLoad(kPage, End::Failed),
                                   Download(kFile, true), Ask(kOurPage, Kind::Other), Start(false),
                                   WebLoad(false), Commit(kOurPage),
                                   EndLoad(kOurPage, End::Succeeded), Download(kFile, false)},
            Whose::Page, true},
        Row{"TheServersErrorPageReplacesTheDocument",
            Opened() + std::vector{Ask(kOther, Kind::LinkClicked), Start(), Commit(kOther),
                                   EndLoad(kOther, End::ServersErrorPage), Download(kFile, false)},
            Whose::Page},
        // The render process ends while the page's own reload is under way;
        // our page for the address follows.
        Row{"ARendererThatEndsInThePagesReload",
            Opened() + std::vector{StopBoxes(), Ask(kPage, Kind::Reload), Start(), WebLoad(true),
                                   RendererEnds(), WebLoad(false), Ask(kOurPage, Kind::Other),
                                   Start(false), Commit(kOurPage),
                                   EndLoad(kOurPage, End::Succeeded)},
            Whose::Page, true},
        Row{"TheUsersLinkOnOurPageAfterTheRendererEnded",
            Opened() + std::vector{RendererEnds()} + Loads(kOurPage, Kind::Other) +
                std::vector{StopBoxes()} + ClickOn(kPage) + Loads(kPage, Kind::LinkClicked) +
                std::vector{Download(kFile, true)},
            Whose::User, false}),
    [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
