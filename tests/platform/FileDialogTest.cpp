// The open and save dialogs choose a name and touch nothing: a folder selected in
// them and deleted (the dialog's Delete, answered Yes) is still there with all it
// holds, and a save still takes a name that does not exist yet.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/QtUi.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::DesignStateTest;

constexpr const char* SpcFilter = "Corvane Spec files (*.spc)|*.spc";

class FileDialogs : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        fs::create_directories(WorkFile("victim") / "inner");
        std::ofstream(WorkFile("victim") / "inner" / "keep.spc") << "1\n";
        std::ofstream(WorkFile("design.spc")) << "1\n";
    }

    // Shows the dialog, selects the folder "victim" in it and asks for its context menu:
    // a Delete offered there is taken and any question answered Yes. Then types `name`
    // and accepts, or cancels when `name` is empty. Returns what the dialog chose.
    std::string ChooseAfterDelete(bool save, const std::string& name)
    {
        testing::EnsureQApplication();
        QTimer answerYes;
        answerYes.setInterval(20);
        QObject::connect(&answerYes, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
        });
        answerYes.start();
        QTimer takeDelete;
        takeDelete.setInterval(20);
        QObject::connect(&takeDelete, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (QAction* action : menu->actions())
                if (action->objectName() == "qt_delete_action" && action->isEnabled()) {
                    deleteOffered_ = true;
                    action->trigger();
                }
            menu->close();
        });
        takeDelete.start();
        QTimer::singleShot(0, [this, name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no file dialog";
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            readOnly_ = dialog->testOption(QFileDialog::ReadOnly);
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* list = dialog->findChild<QListView*>("listView");
            EXPECT_TRUE(model && list) << "Qt's file dialog changed its parts";
            if (model && list) {
                const QModelIndex victim = model->index(QString::fromStdString(WorkFile("victim").string()));
                list->selectionModel()->select(victim, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                emit list->customContextMenuRequested(list->visualRect(victim).center()); // a right click
                list->clearSelection(); // the user clicks into the name field
            }
            if (name.empty()) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(name));
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's Save or Open button
        });
        QtUi ui;
        const std::string folder = WorkDir().string();
        return save ? ui.SaveFileName("Save As", folder, SpcFilter) : ui.OpenFileName("Open", folder, SpcFilter);
    }

    bool readOnly_ = false;
    bool deleteOffered_ = false;
};

TEST_F(FileDialogs, SaveDeletesNothingAndTakesANewName)
{
    const std::string chosen = ChooseAfterDelete(true, "fresh.spc");
    EXPECT_TRUE(readOnly_);
    EXPECT_FALSE(deleteOffered_);
    EXPECT_TRUE(fs::exists(WorkFile("victim") / "inner" / "keep.spc"));
    EXPECT_EQ(fs::path(chosen), WorkFile("fresh.spc"));
    EXPECT_FALSE(fs::exists(WorkFile("fresh.spc"))); // choosing writes nothing
}

TEST_F(FileDialogs, OpenDeletesNothingAndTakesAnExistingFile)
{
    EXPECT_EQ(ChooseAfterDelete(false, ""), "");
    EXPECT_TRUE(readOnly_);
    EXPECT_FALSE(deleteOffered_);
    EXPECT_TRUE(fs::exists(WorkFile("victim") / "inner" / "keep.spc"));
    EXPECT_EQ(fs::path(ChooseAfterDelete(false, "design.spc")), WorkFile("design.spc"));
    EXPECT_TRUE(fs::exists(WorkFile("victim") / "inner" / "keep.spc"));
}

} // namespace
} // namespace corvane
