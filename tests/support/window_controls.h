#pragma once
// The main window's controls, found by their object names as a user finds
// them by their captions: tests and benchmarks drive the real window.

#include "shell/main_window.h"
#include "strip/page_renderer.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

namespace morvane::testing {

struct WindowControls {
    explicit WindowControls(const QWidget& window)
        : fileList(find<QTreeWidget>(window, "fileList")), addFiles(find<QPushButton>(window, "addFilesButton")),
          addFolderTree(find<QPushButton>(window, "addFolderTreeButton")),
          clearList(find<QPushButton>(window, "clearListButton")),
          loadSamples(find<QPushButton>(window, "loadSamplesButton")), start(find<QPushButton>(window, "startButton")),
          outputFolderFrame(find<QGroupBox>(window, "outputFolderFrame")),
          outputFolder(find<QLineEdit>(window, "outputFolderBox")),
          chooseOutputFolder(find<QPushButton>(window, "chooseOutputFolderButton")),
          progressBar(find<QProgressBar>(window, "progressBar")),
          renderer(find<strip::PageRenderer>(window, "renderer"))
    {
    }

    // The list's entries, first to last.
    QStringList entries() const
    {
        QStringList texts;
        for (int row = 0; row < fileList->topLevelItemCount(); ++row)
            texts.append(fileList->topLevelItem(row)->text(0));
        return texts;
    }

    void append(const QStringList& paths) const
    {
        for (const QString& path : paths)
            new QTreeWidgetItem(fileList, {path});
    }

    QList<QPushButton*> buttons() const
    {
        return {addFiles, addFolderTree, clearList, loadSamples, start, chooseOutputFolder};
    }

    QTreeWidget* fileList;
    QPushButton* addFiles;
    QPushButton* addFolderTree;
    QPushButton* clearList;
    QPushButton* loadSamples;
    QPushButton* start;
    QGroupBox* outputFolderFrame;
    QLineEdit* outputFolder;
    QPushButton* chooseOutputFolder;
    QProgressBar* progressBar;
    strip::PageRenderer* renderer;

private:
    template <class Control>
    static Control* find(const QWidget& window, const char* name)
    {
        auto* control = window.findChild<Control*>(QLatin1String(name));
        Q_ASSERT_X(control, "WindowControls", name);
        return control;
    }
};

// Presses "Start Stripping Tags" in `window` and lets the window's events
// run until the batch run has ended (at once when it did not begin).
inline void pressStartAndWait(shell::MainWindow& window)
{
    WindowControls(window).start->click();
    while (window.isStripping())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace morvane::testing
