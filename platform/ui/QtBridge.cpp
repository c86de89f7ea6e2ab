#include "platform/ui/QtBridge.h"

#include <QApplication>
#include <QFont>

#include "platform/base/CLocale.h"

namespace tav::ui {

FontResolverFn& FontResolver()
{
    static FontResolverFn resolver;
    return resolver;
}

void InitToolkit()
{
    // The faces the dialogs and fonts name are drawn with Liberation Sans (Arial's metrics).
    for (const char* face : {"Arial", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif",
                             "Tahoma", "Helvetica"})
        QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
    // The toolkit took the numeric locale from the environment; numbers stay in the C locale.
    tav::UseCNumericLocale();
}

}  // namespace tav::ui
