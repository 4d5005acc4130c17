/*
 * Builds the frequency-response window around a loaded form, keeps its place and layout in the
 * workspace settings, and ties it to one document at a time. buildWindow joins the plot, snapshot
 * pane, zoom buttons and top row, supplying widgets of its own where the form lacks them. setModel
 * then replaces the analyzer, registers it with a calculation thread and draws a plot without
 * microphone curves until results come in. The scene shows curves that the window owns, so
 * setModel and the destructor empty the scene before they delete the curves.
 */
#include "results/FreqRespWindow.h"

#include "results/FreqRespSnaps.h"
#include "results/PainterPathDisplayData.h"
#include "results/SpectrumGraphicsView.h"
#include "results/SpectrumPlotScale.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "gui/LoadedFormDialog.h"
#include "gui/SonoplexisStatusBar.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/Model.h"
#include "model/SpectrumSnapshot.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStyle>

namespace {

const char* const formPath = ":/sonoplexisUiFiles/freqRespWindow/freqRespWindowCentralWidget.ui";
const char* const geometryKey = "freqRespWinGeometry";
const char* const stateKey = "freqRespWinState";
const char* const showSnapsKey = "freqShowSnaps";
// saveState writes this number into the state and restoreState rejects a state that carries
// another one.
constexpr int stateVersion = 0;
const QPoint defaultPosition(50, 50);
const QSize defaultSize(500, 500);
// These are weights, not pixels: QSplitter scales them to its real width, so 1200 pixels would be
// shared out as 1050 and 150, minimum sizes permitting.
constexpr int plotShare = 700;
constexpr int snapshotShare = 100;
// Where the zoom buttons sit from the plot's top right corner.
constexpr int zoomButtonsRight = 20;
constexpr int zoomButtonsTop = 30;

QVariant stored(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key));
}

void store(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
}

} // namespace

void DoubleClickablePushButton::mousePressEvent(QMouseEvent* event)
{
    // The base class is not called, so the button never goes down, its checked state stays as set
    // and clicked() is not emitted by the mouse.
    emit singleClicked();
    event->accept();
}

void DoubleClickablePushButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the first press of a double click as an ordinary press, so singleClicked has
    // already gone out by now. The default handler would call mousePressEvent and emit it a second
    // time.
    emit doubleClicked();
    event->accept();
}

FreqRespResizeListener::FreqRespResizeListener(QPushButton* zoomIn, QPushButton* zoomOut, QObject* parent)
    : QObject(parent)
    , zoomIn_(zoomIn)
    , zoomOut_(zoomOut)
{
}

bool FreqRespResizeListener::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        if (auto* view = qobject_cast<QWidget*>(watched)) {
            // The view already has its new size when the event arrives. With the plot's right edge
            // at 699 and its top at 0, zoom-out gets its top right corner at (679, 30); if it is
            // 24 wide it starts at 656, and zoom-in ends beside it at 655.
            const QRect plot = view->geometry();
            QRect out = zoomOut_->geometry();
            out.moveTopRight(QPoint(plot.right() - zoomButtonsRight, plot.top() + zoomButtonsTop));
            zoomOut_->move(out.topLeft());
            QRect in = zoomIn_->geometry();
            in.moveTopRight(QPoint(out.left() - 1, out.top()));
            zoomIn_->move(in.topLeft());
        }
    return QObject::eventFilter(watched, event);
}

FreqRespWindow::FreqRespWindow(zok::SplCalcThread* calcThread, QWidget* parent)
    : QMainWindow(parent)
    , calcThread_(calcThread)
    , frequencyTaper_(float(spectrumplot::lowestFrequency), float(spectrumplot::highestFrequency))
    , levelTaper_(0.0f, 0.0f, 1.0f, float(spectrumplot::highestLevel))
{
    setWindowFlags(windowFlags() | Qt::Window);
    setObjectName(QStringLiteral("FreqRespWindow"));
    // The cast gives null when the thread's parent node is no manager; registrationThread then
    // uses the thread itself.
    if (calcThread_)
        manager_ = dynamic_cast<zok::SplCalcThreadManager*>(calcThread_->zok::node::BaseNode::parent());
    applyThemedTitleBar(this);
    form_ = loadForm(QLatin1String(formPath), this);
    // The rest of the class uses form_ unchecked, so a form that fails to load is replaced by an
    // empty widget, which buildWindow gives a layout.
    if (!form_)
        form_ = new QWidget(this);
    restoreWindowGeometry();
    restoreState(stored(stateKey).toByteArray(), stateVersion);
    buildWindow();
    setCentralWidget(form_);
    setWindowTitle(tr("Frequency Response"));
}

void FreqRespWindow::restoreWindowGeometry()
{
    // This fails when nothing has been stored yet, as on a first run, and the default rectangle is
    // used.
    if (!restoreGeometry(stored(geometryKey).toByteArray())) {
        setGeometry(QRect(defaultPosition, defaultSize));
        return;
    }
    // The parent window's screen decides, not the one the rectangle was saved on, so a window last
    // seen on a monitor that is gone comes back beside its parent.
    QScreen* screen = parentWidget() && parentWidget()->screen() ? parentWidget()->screen()
                                                                  : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setGeometry(fitIntoScreen(geometry(), screen->availableGeometry(), style()->pixelMetric(QStyle::PM_TitleBarHeight)));
}

QRect FreqRespWindow::fitIntoScreen(QRect window, const QRect& available, int titleBarHeight)
{
    // The size is cut before the position is corrected; once the window is no wider than the area,
    // aligning one edge cannot push the other one out.
    if (window.width() > available.width())
        window.setWidth(available.width());
    if (window.right() > available.right())
        window.moveRight(available.right());
    else if (window.left() < available.left())
        window.moveLeft(available.left());
    // The frame's title bar lies above this rectangle. With an area of 1040 rows from 0 and a
    // title bar of 30, a window 1100 high is cut to 1010 and ends up on rows 30 to 1039.
    if (window.height() > available.height() - titleBarHeight)
        window.setHeight(available.height() - titleBarHeight);
    if (window.bottom() > available.bottom())
        window.moveBottom(available.bottom());
    else if (window.top() < available.top() + titleBarHeight)
        window.moveTop(available.top() + titleBarHeight);
    return window;
}

void FreqRespWindow::buildWindow()
{
    statusBar_ = new SonoplexisStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    scene_ = new SpectrumGraphicsScene(this);
    view_ = new SpectrumGraphicsView(scene_, this);
    snaps_ = new FreqRespSnaps(this);
    connect(snaps_, &FreqRespSnaps::capture, this, &FreqRespWindow::snapshotCapture);
    connect(snaps_, &FreqRespSnaps::captureAll, this, &FreqRespWindow::snapshotCaptureAll);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(view_);
    splitter->addWidget(snaps_);
    splitter->setSizes({plotShare, snapshotShare});
    // Room the window gains goes to the plot.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (auto* formLayout = qobject_cast<QBoxLayout*>(form_->layout()))
        formLayout->insertWidget(0, splitter);
    else
        (new QVBoxLayout(form_))->addWidget(splitter);

    // Without its image a button shows a sign instead of an empty face.
    const auto zoomButton = [this](const char* image, const char* sign, void (FreqRespWindow::*slot)()) {
        auto* button = new QPushButton(this);
        button->setIcon(theme::icon(QLatin1String(image)));
        if (button->icon().isNull())
            button->setText(QString::fromUtf8(sign));
        // The size hint depends on the icon or text, so it is read after they are set.
        button->setFixedWidth(button->sizeHint().height());
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    zoomInButton_ = zoomButton("zoom-in", "+", &FreqRespWindow::zoomIn);
    zoomOutButton_ = zoomButton("zoom-out", "\u2212", &FreqRespWindow::zoomOut);
    resizeListener_ = new FreqRespResizeListener(zoomInButton_, zoomOutButton_, this);
    view_->installEventFilter(resizeListener_);

    QWidget* muteButtons = form_->findChild<QWidget*>(QStringLiteral("widgetMuteButtons"));
    labelFrequency_ = form_->findChild<QLabel*>(QStringLiteral("labelFrequency"));
    labelClickToDisable_ = form_->findChild<QLabel*>(QStringLiteral("labelClickToDisable"));
    showSnaps_ = form_->findChild<QCheckBox*>(QStringLiteral("showSnaps"));
    // Each widget the form does not provide is created here, since later code uses these pointers
    // without a check.
    if (!muteButtons) {
        muteButtons = new QWidget(form_);
        form_->layout()->addWidget(muteButtons);
    }
    topRow_ = qobject_cast<QBoxLayout*>(muteButtons->layout());
    if (!topRow_)
        topRow_ = new QHBoxLayout(muteButtons);
    if (!labelFrequency_)
        labelFrequency_ = new QLabel(muteButtons);
    if (!labelClickToDisable_)
        labelClickToDisable_ = new QLabel(muteButtons);
    if (!showSnaps_)
        showSnaps_ = new QCheckBox(muteButtons);
    // The stored state is set before the signal is connected, so restoring it does not write it
    // back; the pane's visibility therefore has to be set by hand below.
    showSnaps_->setChecked(stored(showSnapsKey).toBool());
    connect(showSnaps_, &QCheckBox::stateChanged, this, &FreqRespWindow::showSnaps);
    snaps_->setVisible(showSnaps_->isChecked());

    topRow_->addWidget(statusBar_);
    buttonRows_ = new QVBoxLayout;
    topRow_->addLayout(buttonRows_);

    labelClickToDisable_->setMinimumWidth(
        QFontMetrics(QApplication::font()).horizontalAdvance(labelClickToDisable_->text()));
    labelClickToDisable_->hide();
}

FreqRespWindow::~FreqRespWindow()
{
    if (analyzer_)
        analyzer_->unregister();
    if (model_)
        model_->removeListener(this);
    // The scene lets go of the curves first, because releaseCurves deletes them.
    scene_->clearCurves();
    releaseCurves();
    if (view_ && resizeListener_)
        view_->removeEventFilter(resizeListener_);
    // The filter holds plain pointers to the zoom buttons, so it goes while they still exist; they
    // are deleted later as children of the window.
    delete resizeListener_;
    resizeListener_ = nullptr;
}

zok::SplCalcThread* FreqRespWindow::registrationThread() const
{
    // Prefers the manager's current thread, then its first one. The result can be null, and
    // setModel then leaves the analyzer unregistered.
    if (manager_)
        return manager_->currentCalcThread() ? manager_->currentCalcThread()
                                             : (manager_->calcThreads().empty() ? nullptr
                                                                                : manager_->calcThreads().front());
    return calcThread_;
}

void FreqRespWindow::setModel(zok::Model* model)
{
    // The previous model, its microphones and its drawn snapshots must still exist here, as
    // listeners are removed from them.
    if (model_ && model_->venue())
        model_->removeListener(this);
    model_ = model;
    if (analyzer_) {
        analyzer_->unregister();
        delete analyzer_;
        analyzer_ = nullptr;
    }
    scene_->clearCurves();
    releaseCurves();
    if (model_ && model_->venue()) {
        analyzer_ = new SpectrumAnalyzer(this, model_->venue(), statusBar_, this);
        if (zok::SplCalcThread* thread = registrationThread())
            thread->addItem(analyzer_);
        // An empty result draws no microphone curves, but it shows the venue's snapshots and the
        // status bar at once.
        plotFrequencyResponses(FreqResponseMap(), analyzer_->frequencies());
        // A hidden window asks for nothing now; showEvent makes the request when it opens.
        if (isVisible())
            analyzer_->requestCalculation();
        model_->addListener(this);
    }
    snaps_->setVenue(model_ ? model_->venue() : nullptr);
}

void FreqRespWindow::zoomIn()
{
    view_->zoomIn();
}

void FreqRespWindow::zoomOut()
{
    view_->zoomOut();
}

void FreqRespWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so zooming in works without Shift.
    case Qt::Key_Equal:
        view_->zoomIn();
        break;
    case Qt::Key_Minus:
        view_->zoomOut();
        break;
    default:
        event->ignore();
        break;
    }
}

void FreqRespWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (analyzer_)
        analyzer_->requestCalculation();
}

void FreqRespWindow::closeEvent(QCloseEvent* event)
{
    store(geometryKey, saveGeometry());
    store(stateKey, saveState(stateVersion));
    QMainWindow::closeEvent(event);
}

void FreqRespWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The number of buttons that fit in a row depends on the window's width.
    layOutMicButtons();
}

void FreqRespWindow::showSnaps(int)
{
    snaps_->setVisible(showSnaps_->isChecked());
    store(showSnapsKey, showSnaps_->isChecked());
}
