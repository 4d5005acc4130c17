#include "shell/DockWidgetTitle.h"
#include "shell/tests/DockTestSupport.h"

#include "core/TextFunctions.h"
#include "resources/Resources.h"

#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace zok::testing {
namespace {

class DockTitle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initSonoplexisResources();
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QWidget);
        dock = new QDockWidget(QStringLiteral("Link Groups"), window.get());
        dock->setWidget(new QTreeWidget);
        window->addDockWidget(Qt::RightDockWidgetArea, dock);
        const QPalette colours = QApplication::palette();
        title = new DockWidgetTitle(dock->windowTitle(), dock, colours.color(QPalette::WindowText),
                                    colours.color(QPalette::Shadow));
        dock->setTitleBarWidget(title);
        window->resize(640, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QList<QToolButton*> buttons = title->findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 2);
        undock = buttons[0];
        close = buttons[1];
    }

    std::unique_ptr<QMainWindow> window;
    QDockWidget* dock = nullptr;
    DockWidgetTitle* title = nullptr;
    QToolButton* undock = nullptr;
    QToolButton* close = nullptr;
};

TEST_F(DockTitle, UndockFloatsTheDockAndHidesUntilDockedAgainAndCloseCloses)
{
    QTest::mouseClick(undock, Qt::LeftButton);
    EXPECT_TRUE(dock->isFloating());
    EXPECT_TRUE(undock->isHidden());
    EXPECT_FALSE(close->isHidden());

    dock->setFloating(false);
    EXPECT_FALSE(undock->isHidden());

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(dock->isFloating());
}

TEST_F(DockTitle, ButtonsAreSquareBelowTheLineAndLightenUnderThePointer)
{
    const QColor background = QApplication::palette().color(QPalette::Shadow);
    const auto* label = title->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Link Groups");
    const int side = int(0.92 * label->sizeHint().height());
    EXPECT_LT(side, label->sizeHint().height());
    const QString hover = QStringLiteral("QToolButton:hover{background-color:%1;}")
                              .arg(colorToRgbString(background.lighter(150)));
    const std::pair<QToolButton*, const char*> buttons[] = {{undock, "select-window"}, {close, "close"}};
    for (const auto& [button, image] : buttons) {
        EXPECT_EQ(button->size(), QSize(side, side)) << image;
        EXPECT_TRUE(button->styleSheet().contains(hover)) << button->styleSheet().toStdString();
        const QString path = theme::imagePath(QLatin1String(image));
        EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("image:url(%1);").arg(path))) << image;
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    EXPECT_EQ(dock->features(),
              QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

TEST(DockTitleLook, TheDarkStripShowsItsTitleAndWhiteButtons)
{
    initSonoplexisResources();
    DarkLook dark;
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    auto* dock = new QDockWidget(QStringLiteral("Undo/Redo Manager"), &window);
    dock->setWidget(new QTreeWidget);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    const QPalette colours = QApplication::palette();
    auto* title = new DockWidgetTitle(dock->windowTitle(), dock, colours.color(QPalette::WindowText),
                                      colours.color(QPalette::Shadow));
    dock->setTitleBarWidget(title);
    window.resize(420, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    // The strip is painted in the background colour, and the close button's cross
    // in white on it.
    const QImage strip = title->grab().toImage();
    EXPECT_EQ(strip.pixelColor(2, strip.height() / 2), colours.color(QPalette::Shadow));
    auto* close = title->findChildren<QToolButton*>().at(1);
    const QImage cross = close->grab().toImage();
    int white = 0;
    for (int y = 0; y < cross.height(); ++y)
        for (int x = 0; x < cross.width(); ++x)
            white += cross.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(white, 4);
    saveShot(*dock, QStringLiteral("dock-title-dark"));
}

} // namespace
} // namespace zok::testing
