// The desktop's message box and file dialog behind MessageBoxW and
// GetOpenFileNameW. Both are modal and run the nested loop of every modal
// piece of UI: queued messages keep flowing while they are shown.
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/commdlg/commdlg_api.h"
#include "platform/commdlg/open_file_request.h"
#include "platform/qt/window_system.h"
#include "platform/user/dialog_api.h"

namespace platform_qt {
namespace {

template <typename Dialog>
void run_modal(Dialog& dialog)
{
    // Finished, not hidden: a native file dialog never shows the widget.
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.open();
    while (!finished && !quit_is_queued()) {
        if (!dispatch_one_queued())
            pump_desktop_events(true);
    }
}

int present_message_box(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    QMessageBox box(device_screen());
    box.setWindowTitle(QString::fromUtf16(caption));
    box.setText(QString::fromUtf16(text));
    if ((type & 0xF0) == MB_ICONERROR)
        box.setIcon(QMessageBox::Critical);
    else if ((type & 0xF0) == MB_ICONINFORMATION)
        box.setIcon(QMessageBox::Information);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if ((type & 0x0F) == MB_OKCANCEL)
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel != nullptr ? static_cast<QAbstractButton*>(cancel) : ok);
    run_modal(box);
    return cancel != nullptr && box.clickedButton() == cancel ? IDCANCEL : IDOK;
}

bool present_open_file(const OpenFileRequest& request, std::u16string& chosen)
{
    QFileDialog dialog(device_screen());
    dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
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
