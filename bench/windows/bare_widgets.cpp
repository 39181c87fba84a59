// The reference for the sign-in window: a bare Qt Widgets window with a label and a
// button, titled as the program's windows are. Run by bench/run under xprobe.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Электронный учебник - Кордалин"));
    auto* layout = new QVBoxLayout(&w);
    layout->addWidget(new QLabel(QStringLiteral("Пароль")));
    layout->addWidget(new QPushButton(QStringLiteral("Учебник")));
    w.resize(400, 300);
    w.show();
    return app.exec();
}
