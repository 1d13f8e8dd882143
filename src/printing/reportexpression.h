#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// What an expression may ask of the report being prepared.
class ExpressionScope
{
public:
    virtual ~ExpressionScope() = default;
    // A report parameter of that name, else the column of the current row, else a constant of the
    // report; invalid when there is none.
    virtual QVariant value(const QString &name) const = 0;
    // Sum of a column over the whole report, or over the rows of the current page; invalid where no
    // row holds a number in it (no amounts, no total: nothing is printed, not "0.00").
    virtual QVariant sum(const QString &field, bool pageOnly) const = 0;
    virtual int pageNo() const = 0;
    virtual int pageCount() const = 0;
    virtual QDate today() const = 0;
    // How often the bill was printed before this print.
    virtual int printCount() const = 0;
    // A named pattern ("金额精度") as its pattern text; any other text is the pattern itself.
    virtual QString pattern(const QString &nameOrPattern) const = 0;
};

// The text of a text box: literal text with expressions between braces, "{{" and "}}" for the braces
// themselves. An expression is a name (a parameter or a column; "[...]" for a name with other
// characters), a number, a text in quotes, + - * / and parentheses, or one of the functions
//   Format(value, pattern)   Capitals(value)   Sum(column)   PageSum(column)
//   PageNo()   PageCount()   Today()   Today(date pattern such as 'yyyy年M月d日')
//   PrintCount()   If(condition, then, else)
// "+" adds numbers and joins anything else. If's condition holds when it is a number other than 0 or
// a text that is not blank: {If(PrintCount(), '补打', '')}. There is nothing more: no statements, no
// scripting.
class TextTemplate
{
public:
    struct Node;

    // Nothing, with *error set, when the text does not read.
    static std::optional<TextTemplate> parse(const QString &text, QString *error);

    QString evaluate(const ExpressionScope &scope) const;
    bool isLiteral() const;

private:
    struct Part
    {
        QString literal;
        std::shared_ptr<const Node> expression; // null for a literal part
    };
    std::vector<Part> m_parts;
};

// The number a value stands for: numbers as they are, texts read by ParseCellNumber (blank is 0),
// an empty value 0; a text that is not a number gives nothing.
std::optional<double> ValueNumber(const QVariant &value);

// A value as printed: numbers in their shortest form (12, 0.5), an invalid value as empty text.
QString ValueText(const QVariant &value);

// The value in a number pattern (FormatNumber). Empty text stays empty, a text that is not a number is
// printed as it is, and an empty pattern gives ValueText.
QString FormatValue(const QVariant &value, const QString &pattern);
