// The file dialog behind GetOpenFileNameW, and the installation of the
// presenters of modal UI. The dialog is modal and runs the nested loop of
// every modal piece of UI: queued messages keep flowing while it is shown.
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>

#include "platform/commdlg/commdlg_api.h"
#include "platform/commdlg/open_file_request.h"
#include "platform/qt/desktop.h"
#include "platform/qt/queue.h"
#include "platform/qt/screen.h"
#include "platform/user/dialog_api.h"

namespace platform_qt {

namespace {

void run_modal(QDialog& dialog)
{
    // Finished, not hidden: a native file dialog never shows the widget.
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    QPointer<QWidget> focus = program_focus();
    dialog.setWindowModality(Qt::ApplicationModal);
    fit_to_desktop(dialog);
    dialog.open();
    // In front of the device window, and brought forward with it.
    hold_in_front(&dialog);
    run_modal_loop([&finished] { return finished; });
    release_from_front(&dialog);
    // The keyboard goes back to the device screen, where it was.
    dialog.hide();
    if (focus != nullptr) {
        focus->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}

// Icons and types from the names alone. Qt's own guess reads the start of
// every file listed, and reading some files (a kernel file under /proc, a
// device, a stalled network mount) never returns: the program would hang.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        return QFileIconProvider::icon(info.isRoot() ? Drive : info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

bool present_open_file(const OpenFileRequest& request, std::u16string& chosen)
{
    NameOnlyIconProvider icons;  // outlives the dialog, which uses it to the end
    QFileDialog dialog(device_screen());
    dialog.setIconProvider(&icons);
    dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // It only picks a file: no deleting, renaming or new folders from it.
    dialog.setOption(QFileDialog::ReadOnly);
    if (!request.title.empty())
        dialog.setWindowTitle(QString::fromStdU16String(request.title));
    if (!request.initial_folder.empty())
        dialog.setDirectory(QString::fromStdU16String(request.initial_folder));
    QStringList filters;
    for (const auto& [description, patterns] : request.filters) {
        QString list = QString::fromStdU16String(patterns).replace(u';', u' ');
        if (list.trimmed() == QStringLiteral("*.*"))
            list = QStringLiteral("*");
        filters << QString::fromStdU16String(description) + QStringLiteral(" (") + list + QStringLiteral(")");
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const DWORD index = request.filter_index > 0 ? request.filter_index - 1 : 0;
        if (index < static_cast<DWORD>(filters.size()))
            dialog.selectNameFilter(filters[static_cast<qsizetype>(index)]);
    }
    bool accepted = false;
    QObject::connect(&dialog, &QFileDialog::accepted, [&accepted] { accepted = true; });
    run_modal(dialog);
    if (!accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().front().toStdU16String();
    return true;
}

}  // namespace

void install_desktop_presenters()
{
    set_message_box_presenter(present_message_box);
    set_open_file_presenter(present_open_file);
}

}  // namespace platform_qt
