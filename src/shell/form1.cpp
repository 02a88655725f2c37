#include "shell/form1.h"

#include "platform/key_codes.h"
#include "platform/twips.h"
#include "platform/web_browser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>

namespace morvane::shell {

namespace {

using platform::TwipsToPixels;

// Places a control by its measures in twips.
void place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// Arial where installed, else its metric twin.
QFont arialBold(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

constexpr int ClientWidth = 8040;
constexpr int ClientHeight = 5685;
constexpr qreal WindowPointSize = 9;
constexpr qreal ButtonPointSize = 11.25;

}  // namespace

Form1::Form1(Form1Services services, QWidget* parent) : QWidget(parent), services_(std::move(services))
{
    createControls();
    connectHandlers();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(TwipsToPixels(ClientWidth), TwipsToPixels(ClientHeight));
    setFont(arialBold(WindowPointSize));
    setBackground(this, Qt::white);

    const auto button = [this](QPushButton*& control, const char* name, const QString& caption) {
        control = new QPushButton(caption, this);
        control->setObjectName(QLatin1String(name));
        control->setFont(arialBold(ButtonPointSize));
    };

    WebBrowser1 = new platform::WebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    place(WebBrowser1, 120, 6120, 1335, 855);  // below the client area: never seen

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    place(ListView1, 120, 120, 7800, 2535);
    ListView1->setFont(arialBold(WindowPointSize));
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({QString()});  // the column gets its caption at load
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setToolTip(
        QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                       "Move | line to right and out of window to reveal full names."));
    ListView1->setDragDropMode(QAbstractItemView::NoDragDrop);
    ListView1->setAcceptDrops(true);
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->viewport()->setMouseTracking(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    place(ProgressBar1, 120, 5175, 7800, 405);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("Progress Bar"));
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setTextVisible(true);

    button(PushButton4, "PushButton4", QStringLiteral("Add HTM/HTML Files"));
    place(PushButton4, 120, 2745, 3840, 405);
    button(PushButton3, "PushButton3", QStringLiteral("Add All HTML Files In Folder"));
    place(PushButton3, 4080, 2745, 3840, 405);
    button(PushButton2, "PushButton2", QStringLiteral("Start Stripping Tags"));
    place(PushButton2, 120, 4650, 7800, 405);
    button(PushButton1, "PushButton1", QStringLiteral("Clear List"));
    place(PushButton1, 120, 3255, 3840, 405);
    button(PushButton5, "PushButton5", QStringLiteral("Load Sample/Example Files"));
    place(PushButton5, 4080, 3255, 3840, 405);

    Frame1 = new QGroupBox(QStringLiteral("Save Results To This Folder"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 120, 3720, 7800, 810);
    setBackground(Frame1, Qt::white);
    Frame1->setMouseTracking(true);

    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 240, 300, 6660, 345);
    Text1->setMouseTracking(true);

    PushButton7 = new QPushButton(QStringLiteral("..."), Frame1);
    PushButton7->setObjectName(QStringLiteral("PushButton7"));
    PushButton7->setFont(arialBold(ButtonPointSize));
    place(PushButton7, 6960, 300, 600, 345);

    for (QPushButton* control : {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton7})
        control->setMouseTracking(true);
    setMouseTracking(true);

    // Keyboard focus order, by tab index 0 to 10.
    const QList<QWidget*> tabOrder{WebBrowser1, ListView1,   ProgressBar1, PushButton4, PushButton3, PushButton2,
                                   PushButton1, PushButton5, Frame1,       Text1,       PushButton7};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void Form1::connectHandlers()
{
    const auto click = [this](QPushButton* control, void (Form1::*handler)()) {
        connect(control, &QPushButton::clicked, this, [this, handler] { runHandler([&] { (this->*handler)(); }); });
    };
    click(PushButton1, &Form1::PushButton1_Click);
    click(PushButton2, &Form1::PushButton2_Click);
    click(PushButton3, &Form1::PushButton3_Click);
    click(PushButton4, &Form1::PushButton4_Click);
    click(PushButton5, &Form1::PushButton5_Click);
    click(PushButton7, &Form1::PushButton7_Click);

    connect(Text1, &QLineEdit::textChanged, this, [this] { runHandler([&] { Text1_Change(); }); });
    // Pressed, not clicked: the drag needs the entry while the button is still down.
    connect(ListView1, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item) { runHandler([&] { ListView1_ItemClick(item); }); });

    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    for (QWidget* control : {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton7})
        control->installEventFilter(this);
    Frame1->installEventFilter(this);
    Text1->installEventFilter(this);
}

template <class Handler>
void Form1::runHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        // Handlers without a report of their own: nothing to tell the user.
        qWarning("Morvane: unhandled failure in an event handler: %s", failure.what());
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ListView1->viewport()) {
        switch (type) {
        case QEvent::MouseButtonPress: runHandler([&] { ListView1_MouseDown(); }); break;
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            runHandler([&] { ListView1_MouseMove(at.x(), at.y()); });
            break;
        }
        case QEvent::MouseButtonRelease: runHandler([&] { ListView1_MouseUp(); }); break;
        case QEvent::MouseButtonDblClick: runHandler([&] { ListView1_DblClick(); }); break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            bool accepted = false;
            runHandler([&] { accepted = ListView1_OLEDragOver(drag->mimeData()); });
            if (accepted)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;  // the list's own drag and drop stays out of it
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            runHandler([&] { ListView1_OLEDragDrop(drop->mimeData()); });
            drop->acceptProposedAction();
            return true;
        }
        default: break;
        }
    } else if (watched == ListView1) {
        if (type == QEvent::KeyPress) {
            const int keyCode = platform::VirtualKeyCode(static_cast<QKeyEvent*>(event)->key());
            runHandler([&] { ListView1_KeyDown(keyCode); });
        }
    } else if (type == QEvent::MouseMove) {
        // A move over PushButton7 that it passes on reaches the frame too:
        // the frame counts only where it is bare.
        const bool overBareFrame =
            watched == Frame1 && !Frame1->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (watched == Text1 || overBareFrame)
            runHandler([&] { Field_MouseMove(); });
        else if (watched != Frame1)
            runHandler([&] { Button_MouseMove(); });
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over a control that it passes on arrive here too; only the bare
    // window counts.
    if (!childAt(event->position().toPoint()))
        runHandler([&] { Form_MouseMove(); });
    QWidget::mouseMoveEvent(event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    Form_Unload();
}

void Form1::Form_Unload()
{
    // Every setting is saved when it changes: nothing to do but end.
    QCoreApplication::quit();
}

void Form1::setMousePointer(int value)
{
    mousePointer_ = value;
    switch (value) {
    case PointerArrow: setCursor(Qt::ArrowCursor); break;
    case PointerHourglass: setCursor(Qt::WaitCursor); break;
    case PointerCustom:
        if (customPointer_)
            setCursor(*customPointer_);
        else
            unsetCursor();
        break;
    default: unsetCursor(); break;
    }
}

}  // namespace morvane::shell
