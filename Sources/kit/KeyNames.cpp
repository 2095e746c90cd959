#include "kit/KeyNames.h"

namespace {

// Key caps are small: a few keys show their symbol instead of their name.
QString capSymbol(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\u21a9");
    case Qt::Key_Left: return QStringLiteral("\u2190");
    case Qt::Key_Right: return QStringLiteral("\u2192");
    case Qt::Key_Up: return QStringLiteral("\u2191");
    case Qt::Key_Down: return QStringLiteral("\u2193");
    default: return QString();
    }
}

} // namespace

namespace KeyNames {

QString text(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::NativeText);
}

QString cap(const QKeySequence& keys)
{
    QStringList parts;
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[i];
        const QString symbol = capSymbol(combination.key());
        if (symbol.isEmpty()) {
            parts << QKeySequence(combination).toString(QKeySequence::NativeText);
            continue;
        }
        // The modifiers in words, as text() writes them, then the symbol.
        const QString modifiers =
            combination.keyboardModifiers() == Qt::NoModifier
                ? QString()
                : QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_A))
                      .toString(QKeySequence::NativeText)
                      .chopped(1);
        parts << modifiers + symbol;
    }
    return parts.join(QStringLiteral(", "));
}

QString modifier(Qt::KeyboardModifier modifier)
{
    // The word the combinations above use for it, without its "+".
    return QKeySequence(QKeyCombination(modifier, Qt::Key_A)).toString(QKeySequence::NativeText).chopped(2);
}

QString help(const QString& sentence, const QKeySequence& keys)
{
    return sentence + QStringLiteral(" (") + text(keys) + QLatin1Char(')');
}

} // namespace KeyNames
