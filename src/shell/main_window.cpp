#include "shell/main_window.h"

#include "shell/batch_run.h"
#include "shell/file_list_view.h"
#include "shell/twips.h"

#include "strip/page_renderer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <exception>

namespace morvane::shell {

namespace {

// Places a control by its measures in twips: the window has a fixed look.
void place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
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

MainWindow::~MainWindow() = default;

MainWindow::MainWindow(MainWindowServices services, QWidget* parent) : QWidget(parent), m_services(std::move(services))
{
    createControls();
    connectSignals();
    // Centred before start-up runs, so that a report it shows appears over
    // the window where the user will see it.
    move(screen()->availableGeometry().center() - rect().center());
}

void MainWindow::createControls()
{
    setObjectName(QStringLiteral("mainWindow"));
    setFixedSize(twipsToPixels(ClientWidth), twipsToPixels(ClientHeight));
    setFont(arialBold(WindowPointSize));
    setBackground(this, Qt::white);

    const auto button = [this](const char* name, const QString& caption, QWidget* parent) {
        auto* control = new QPushButton(caption, parent);
        control->setObjectName(QLatin1String(name));
        control->setFont(arialBold(ButtonPointSize));
        control->setMouseTracking(true);
        return control;
    };

    m_renderer = new strip::PageRenderer(this);
    m_renderer->setObjectName(QStringLiteral("renderer"));

    m_fileList = new FileListView(m_services.programFolder, this);
    m_fileList->setObjectName(QStringLiteral("fileList"));
    place(m_fileList, 120, 120, 7800, 2535);
    m_fileList->setFont(arialBold(WindowPointSize));
    m_fileList->setToolTip(
        tr("Drag and drop files here. Double-click item to remove it. "
           "Move | line to right and out of window to reveal full names."));
    // What a screen reader says: the hint a sighted user reads in the tool tip.
    m_fileList->setAccessibleName(tr("Files to convert"));
    m_fileList->setAccessibleDescription(m_fileList->toolTip());

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    place(m_progressBar, 120, 5175, 7800, 405);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setFormat(tr("Progress Bar"));
    m_progressBar->setAlignment(Qt::AlignCenter);
    m_progressBar->setTextVisible(true);
    m_progressBar->setAccessibleName(tr("Progress"));
    m_progressBar->setAccessibleDescription(tr("How far the conversion has got, and the file being converted"));

    m_addFilesButton = button("addFilesButton", tr("Add HTM/HTML Files"), this);
    place(m_addFilesButton, 120, 2745, 3840, 405);
    m_addFolderTreeButton = button("addFolderTreeButton", tr("Add All HTML Files In Folder"), this);
    place(m_addFolderTreeButton, 4080, 2745, 3840, 405);
    m_startButton = button("startButton", tr("Start Stripping Tags"), this);
    place(m_startButton, 120, 4650, 7800, 405);
    m_clearListButton = button("clearListButton", tr("Clear List"), this);
    place(m_clearListButton, 120, 3255, 3840, 405);
    m_loadSamplesButton = button("loadSamplesButton", tr("Load Sample/Example Files"), this);
    place(m_loadSamplesButton, 4080, 3255, 3840, 405);

    m_outputFolderFrame = new QGroupBox(tr("Save Results To This Folder"), this);
    m_outputFolderFrame->setObjectName(QStringLiteral("outputFolderFrame"));
    place(m_outputFolderFrame, 120, 3720, 7800, 810);
    setBackground(m_outputFolderFrame, Qt::white);
    m_outputFolderFrame->setMouseTracking(true);

    m_outputFolderBox = new QLineEdit(m_outputFolderFrame);
    m_outputFolderBox->setObjectName(QStringLiteral("outputFolderBox"));
    place(m_outputFolderBox, 240, 300, 6660, 345);
    m_outputFolderBox->setMouseTracking(true);

    m_chooseOutputFolderButton = button("chooseOutputFolderButton", QStringLiteral("..."), m_outputFolderFrame);
    place(m_chooseOutputFolderButton, 6960, 300, 600, 345);
    m_chooseOutputFolderButton->setAccessibleName(tr("Choose output folder"));
    m_chooseOutputFolderButton->setAccessibleDescription(tr("Pick the folder the text files are saved to"));

    setMouseTracking(true);

    // Keyboard focus goes as the eye reads the window: top to bottom, left
    // to right.
    const QList<QWidget*> tabOrder{
        m_fileList,        m_addFilesButton,           m_addFolderTreeButton, m_clearListButton, m_loadSamplesButton,
        m_outputFolderBox, m_chooseOutputFolderButton, m_startButton,         m_progressBar};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void MainWindow::connectSignals()
{
    const auto onClick = [this](QPushButton* button, void (MainWindow::*slot)()) {
        connect(button, &QPushButton::clicked, this, [this, slot] { runGuarded([&] { (this->*slot)(); }); });
    };
    onClick(m_addFilesButton, &MainWindow::addFiles);
    onClick(m_addFolderTreeButton, &MainWindow::addFolderTree);
    onClick(m_loadSamplesButton, &MainWindow::loadSamples);
    onClick(m_clearListButton, &MainWindow::clearList);
    onClick(m_chooseOutputFolderButton, &MainWindow::chooseOutputFolder);
    onClick(m_startButton, &MainWindow::startStripping);

    connect(m_renderer, &strip::PageRenderer::finished, this, [this] { runGuarded([&] { writeRenderedFile(); }); });
    connect(m_outputFolderBox, &QLineEdit::textChanged, this, [this] { runGuarded([&] { saveOutputFolder(); }); });
    connect(m_fileList, &FileListView::pathsDropped, this,
            [this](const QStringList& paths) { runGuarded([&] { addDroppedPaths(paths); }); });

    // Pointer feedback over the controls, and Enter on the buttons.
    m_fileList->viewport()->installEventFilter(this);
    for (QWidget* control : {m_addFilesButton, m_addFolderTreeButton, m_loadSamplesButton, m_clearListButton,
                             m_chooseOutputFolderButton, m_startButton})
        control->installEventFilter(this);
    m_outputFolderFrame->installEventFilter(this);
    m_outputFolderBox->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Outside a dialog Qt's buttons answer Space only; Enter presses the
        // focused button as well.
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            button->click();
            return true;
        }
    }
    if (event->type() == QEvent::MouseMove) {
        // A move over the frame's button that the button passes on reaches
        // the frame too: the frame counts only where it is bare.
        const bool overBareFrame =
            watched == m_outputFolderFrame &&
            !m_outputFolderFrame->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (watched == m_outputFolderBox || overBareFrame || watched == m_fileList->viewport())
            showPointerUnlessBusy(Pointer::Default);
        else if (watched != m_outputFolderFrame)
            showPointerUnlessBusy(Pointer::Hand);
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showPointerUnlessBusy(Pointer pointer)
{
    if (m_pointer != Pointer::Busy)
        setPointer(pointer);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over a control that it passes on arrive here too; only the bare
    // window counts. Over it even the busy pointer gives way.
    if (!childAt(event->position().toPoint()))
        setPointer(Pointer::Default);
    QWidget::mouseMoveEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Every setting is saved when it changes: nothing to do but end, and end
    // a run that goes on (its next step finds the window closed).
    m_closed = true;
    m_renderer->readAhead({});
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::setPointer(Pointer pointer)
{
    m_pointer = pointer;
    m_fileList->setLocked(pointer == Pointer::Busy);
    switch (pointer) {
    case Pointer::Busy: setCursor(Qt::WaitCursor); break;
    case Pointer::Hand:
        if (m_handPointer)
            setCursor(*m_handPointer);
        else
            unsetCursor();
        break;
    case Pointer::Default: unsetCursor(); break;
    }
}

void MainWindow::clearList()
{
    if (m_pointer != Pointer::Busy)
        m_fileList->clearEntries();
}

}  // namespace morvane::shell
