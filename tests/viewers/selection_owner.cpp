// Another desktop program for tests: selection-owner TEXT shows a window
// with TEXT selected, so that TEXT is the desktop's primary selection, and
// keeps the keyboard focus. It runs until it is ended.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TEXT\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Selection owner"));
    field.setText(QString::fromLocal8Bit(argv[1]));
    field.resize(300, 40);
    field.move(600, 400);
    field.show();
    field.activateWindow();
    field.setFocus();
    field.selectAll();
    QApplication::clipboard()->setText(field.text(), QClipboard::Selection);
    return application.exec();
}
