#pragma once
// The main window. Its handlers follow their numbered steps and call into
// each folder's library; the window itself holds the controls and the wiring.

#include <QCursor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGroupBox;
class QLineEdit;
class QMimeData;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace morvane::core {
class Dialogs;
class Launcher;
class RandomSource;
}  // namespace morvane::core

namespace morvane::platform {
class WebBrowser;
}  // namespace morvane::platform

namespace morvane::shell {

// What the window needs from the desktop; tests pass scripted ones.
struct Form1Services {
    core::Dialogs* dialogs = nullptr;
    core::Launcher* launcher = nullptr;
    core::RandomSource* random = nullptr;
    QString programFolder;  // folder of the executable, no trailing separator
    // The desktop folder's path, "" when it cannot be determined; unset: the
    // real (XDG) lookup.
    std::function<QString()> desktopPath;
};

// The maker's site, opened now and then at start-up.
inline constexpr char HomePageUrl[] = "https://morvane.org";

class Form1 final : public QWidget {
    Q_OBJECT
public:
    // Window mouse-pointer values.
    static constexpr int PointerDefault = 0;
    static constexpr int PointerArrow = 1;
    static constexpr int PointerHourglass = 11;
    static constexpr int PointerCustom = 99;

    explicit Form1(Form1Services services, QWidget* parent = nullptr);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int value);

    // Controls, under their names.
    QTreeWidget* ListView1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // Clear List
    QPushButton* PushButton2 = nullptr;  // Start Stripping Tags
    QPushButton* PushButton3 = nullptr;  // Add All HTML Files In Folder
    QPushButton* PushButton4 = nullptr;  // Add HTM/HTML Files
    QPushButton* PushButton5 = nullptr;  // Load Sample/Example Files
    QPushButton* PushButton7 = nullptr;  // ...
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    platform::WebBrowser* WebBrowser1 = nullptr;

    // Start-up and the bare window.
    void Form_Load();
    void Form_MouseMove();
    void Form_Unload();  // closing the window ends the program

    // File list.
    void ListView1_MouseDown();
    void ListView1_ItemClick(QTreeWidgetItem* item);
    void ListView1_MouseMove(int x, int y);
    void ListView1_MouseUp();
    void ListView1_DblClick();
    void ListView1_KeyDown(int keyCode);  // virtual-key code: Delete is 46
    void PushButton1_Click();
    void Button_MouseMove();  // pointer feedback over any button
    void Field_MouseMove();   // pointer feedback over the frame and the box

    // Adding files.
    void PushButton4_Click();
    void PushButton3_Click();
    void PushButton5_Click();
    bool ListView1_OLEDragOver(const QMimeData* data);  // true: the drop is accepted
    void ListView1_OLEDragDrop(const QMimeData* data);

    // Output folder and the run.
    void PushButton7_Click();
    void Text1_Change();
    void PushButton2_Click();

    const Form1Services& services() const { return services_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void ApplySkin();
    void OpenHomePageByChance();
    QString desktopFolder() const;
    // Runs a handler from an event; a failure it does not report itself must
    // not reach the event loop.
    template <class Handler>
    void runHandler(Handler&& handler);

    Form1Services services_;
    int mousePointer_ = PointerDefault;
    std::optional<QCursor> customPointer_;  // from HAND-M.CUR, when it loaded

    // File-list drag state. The removing handlers clear dragItem_ when they
    // remove its entry.
    bool listMouseDown_ = false;
    QTreeWidgetItem* dragItem_ = nullptr;
    void removeSelectedEntry();

    // Set while the batch run goes on; a second press of its button is ignored.
    bool runInProgress_ = false;

    // Folders remembered for the life of the window.
    QString lastFolderDot_;
    QString lastAddFolder_;

    // Set while saving the output folder fails, so the user is told once.
    bool outputFolderUnsaved_ = false;
};

}  // namespace morvane::shell
