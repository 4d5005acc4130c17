#pragma once

#include <QAbstractSpinBox>
#include <QLocale>
#include <QString>
#include <QTest>

namespace zok::testing {

// What a user types for a number, the point standing for the decimal sign of the
// locale the test runs in (a test may run again under German, where it is a
// comma). With otherSign the user types the sign of the other habit instead: a
// comma under a point locale, a point under a comma one.
inline QString typedNumber(const char* text, bool otherSign = false)
{
    const QChar own = QLocale().decimalPoint();
    const QChar other = own == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    return QString::fromUtf8(text).replace(QLatin1Char('.'), otherSign ? other : own);
}

// The number as a spin box shows it, in the test's locale without group separators.
inline QString shownNumber(double value, int decimals, const QString& suffix = QString())
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals) + suffix;
}

// Replaces what the box shows with the keys, as a user selecting all and typing
// does, then commits the entry with the key (Return, or Tab to move on).
inline void typeInto(QAbstractSpinBox* box, const QString& keys, Qt::Key commit = Qt::Key_Return)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, commit);
}

} // namespace zok::testing
