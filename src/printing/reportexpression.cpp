/*
 * Parses the text of a text box into literal parts and expression trees, and evaluates them
 * against an ExpressionScope. TextTemplate::parse splits the text at braces and hands each
 * expression to a recursive descent Parser. The Parser builds Node trees and reports errors by
 * throwing SyntaxError, which is caught only in parse. Evaluation walks each tree: names and
 * functions ask the scope, arithmetic works on numbers read by ValueNumber, and each result
 * becomes text through ValueText. Parts hold their trees by shared pointer to const, so copies of
 * a template share them.
 */
#include "reportexpression.h"

#include "core/chinesetext.h"
#include "core/clock.h"
#include "core/numberpattern.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

struct TextTemplate::Node
{
    enum class Type { Number, Text, Name, Call, Negate, Binary };

    Type type = Type::Number;
    double number = 0;
    QString text; // the text, the name, the function's name or the operator
    // One operand for Negate, two for Binary, the arguments of a Call; empty for the other types.
    std::vector<Node> args;
};

namespace {

using Node = TextTemplate::Node;

struct Function
{
    const char16_t *name;
    // Checked after a call is parsed: Today takes 0 or 1 argument, If exactly 3.
    int minArgs;
    int maxArgs;
    bool columnArgument; // the first argument names a column
};

// Looked up without regard to case, so SUM([Amount]) and sum(Amount) both find Sum.
const Function kFunctions[] = {
    {u"Format", 2, 2, false}, {u"Capitals", 1, 1, false},   {u"Sum", 1, 1, true},
    {u"PageSum", 1, 1, true}, {u"PageNo", 0, 0, false},     {u"PageCount", 0, 0, false},
    {u"Today", 0, 1, false},  {u"PrintCount", 0, 0, false}, {u"If", 3, 3, false},
};

const Function *findFunction(const QString &name)
{
    for (const Function &function : kFunctions)
        if (name.compare(QString::fromUtf16(function.name), Qt::CaseInsensitive) == 0)
            return &function;
    return nullptr;
}

// Thrown anywhere in parsing and caught only in TextTemplate::parse, which turns it into the error
// text.
struct SyntaxError
{
    QString message;
};

bool isNameChar(QChar c)
{
    // Letters include CJK characters, so a Chinese column name needs no brackets.
    return c.isLetterOrNumber() || c == u'_';
}

// Recursive descent over one expression.
class Parser
{
public:
    explicit Parser(const QString &source) : m_source(source) {}

    Node parseAll()
    {
        // Lowest precedence first: + and - over * and /, over unary minus, over primaries.
        Node node = parseSum();
        skipBlanks();
        // Anything left after a complete expression is an error: "1 2" stops after 1 and leaves
        // "2".
        if (m_pos < m_source.size())
            fail(u"多余的内容「%1」"_s.arg(m_source.mid(m_pos)));
        return node;
    }

private:
    // Never returns, so a parse function can call it where it would otherwise need to return a
    // value.
    [[noreturn]] void fail(const QString &message) const { throw SyntaxError{message}; }

    void skipBlanks()
    {
        while (m_pos < m_source.size() && m_source[m_pos].isSpace())
            ++m_pos;
    }

    // Skips blanks first, so callers need not.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_source.size() && m_source[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void expect(QChar c)
    {
        if (!take(c))
            fail(u"缺少「%1」"_s.arg(c));
    }

    Node binary(QChar op, Node left, Node right)
    {
        Node node{Node::Type::Binary, 0, QString(op), {}};
        node.args.push_back(std::move(left));
        node.args.push_back(std::move(right));
        return node;
    }

    // Operands of `next` joined left to right by the operators in `operators`.
    Node parseOperators(QStringView operators, Node (Parser::*next)())
    {
        Node node = (this->*next)();
        for (;;) {
            skipBlanks();
            if (m_pos >= m_source.size() || !operators.contains(m_source[m_pos]))
                return node;
            const QChar op = m_source[m_pos++];
            node = binary(op, std::move(node), (this->*next)());
        }
    }

    Node parseSum() { return parseOperators(u"+-", &Parser::parseProduct); }
    Node parseProduct() { return parseOperators(u"*/", &Parser::parseUnary); }

    Node parseUnary()
    {
        // Recursive, so "--2" is Negate(Negate(2)), and it binds tighter than *: "-2*3" is (-2)*3.
        if (take(u'-')) {
            Node node{Node::Type::Negate, 0, {}, {}};
            node.args.push_back(parseUnary());
            return node;
        }
        return parsePrimary();
    }

    Node parsePrimary()
    {
        skipBlanks();
        if (m_pos >= m_source.size())
            fail(u"表达式不完整"_s);
        const QChar c = m_source[m_pos];
        // Parentheses restart at the lowest precedence.
        if (take(u'(')) {
            Node node = parseSum();
            expect(u')');
            return node;
        }
        // Either quote may open a text; only the same quote closes it.
        if (c == u'\'' || c == u'"')
            return Node{Node::Type::Text, 0, parseQuoted(c), {}};
        // Checked before names, so a token starting with a digit is a number: "2x" reads 2 and
        // leaves x, which parseAll rejects.
        if (c.isDigit() || c == u'.')
            return parseNumber();
        // Brackets take any characters up to the first ']', for names with spaces or operator
        // characters.
        if (take(u'['))
            return Node{Node::Type::Name, 0, parseBracketName(), {}};
        if (isNameChar(c))
            return parseNameOrCall();
        fail(u"无法识别的字符「%1」"_s.arg(c));
    }

    QString parseQuoted(QChar quote)
    {
        // Skips the opening quote. Inside, the quote doubled stands for itself: 'it''s' gives
        // it's.
        ++m_pos;
        QString text;
        while (m_pos < m_source.size()) {
            const QChar c = m_source[m_pos++];
            if (c != quote) {
                text += c;
            } else if (m_pos < m_source.size() && m_source[m_pos] == quote) {
                text += quote;
                ++m_pos;
            } else {
                return text;
            }
        }
        // Reached when the text ends before the closing quote.
        fail(u"文字缺少结束的引号"_s);
    }

    Node parseNumber()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_source.size() && (m_source[m_pos].isDigit() || m_source[m_pos] == u'.'))
            ++m_pos;
        bool ok = false;
        const double value = m_source.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            fail(u"数字「%1」有误"_s.arg(m_source.mid(start, m_pos - start)));
        return Node{Node::Type::Number, value, {}, {}};
    }

    QString parseBracketName()
    {
        const qsizetype end = m_source.indexOf(u']', m_pos);
        if (end < 0)
            fail(u"缺少「]」"_s);
        // Trimmed, so "[ Amount ]" names Amount; a ']' cannot be part of a name.
        const QString name = m_source.mid(m_pos, end - m_pos).trimmed();
        m_pos = end + 1;
        if (name.isEmpty())
            fail(u"「[]」中缺少名称"_s);
        return name;
    }

    Node parseNameOrCall()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_source.size() && isNameChar(m_source[m_pos]))
            ++m_pos;
        const QString name = m_source.mid(start, m_pos - start);
        // A name followed by '(' is a call; otherwise it is a parameter or column name.
        if (!take(u'('))
            return Node{Node::Type::Name, 0, name, {}};
        const Function *function = findFunction(name);
        if (!function)
            fail(u"没有函数「%1」"_s.arg(name));
        // Stores the table's spelling, so call() can compare names exactly whatever case was
        // written.
        Node call{Node::Type::Call, 0, QString::fromUtf16(function->name), {}};
        // An immediate ')' means no arguments; otherwise the arguments are comma-separated sums.
        if (!take(u')')) {
            do
                call.args.push_back(parseSum());
            while (take(u','));
            expect(u')');
        }
        const int count = int(call.args.size());
        if (count < function->minArgs || count > function->maxArgs)
            fail(u"函数「%1」的参数个数不对"_s.arg(call.text));
        // Sum and PageSum read their column from the Name node's text, so the argument must be a
        // bare name, not an expression.
        if (function->columnArgument && call.args.front().type != Node::Type::Name)
            fail(u"函数「%1」的参数应是列名"_s.arg(call.text));
        return call;
    }

    // Refers to the caller's string, which must outlive the Parser; parse keeps its source alive
    // for the whole parse.
    const QString &m_source;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<double> ValueNumber(const QVariant &value)
{
    // Empty and null values count as 0; callers that must tell blank from 0 check ValueText as
    // well.
    if (!value.isValid() || value.isNull())
        return 0.0;
    const int type = value.typeId();
    // Numeric types convert directly; anything else is read as text by ParseCellNumber.
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
        || type == QMetaType::Float)
        return value.toDouble();
    const std::optional<CellNumber> cell = ParseCellNumber(value.toString());
    if (!cell)
        return std::nullopt;
    return cell->value;
}

namespace {

QVariant arithmetic(QChar op, const QVariant &left, const QVariant &right)
{
    const std::optional<double> a = ValueNumber(left);
    const std::optional<double> b = ValueNumber(right);
    // When ValueNumber cannot read either side, + joins the two texts and the other operators give
    // an invalid value, which prints as nothing.
    if (!a || !b)
        return op == u'+' ? QVariant(ValueText(left) + ValueText(right)) : QVariant();
    switch (op.unicode()) {
    case u'+':
        return *a + *b;
    case u'-':
        return *a - *b;
    case u'*':
        return *a * *b;
    default:
        // Division by 0 gives an invalid value rather than infinity.
        return *b == 0 ? QVariant() : QVariant(*a / *b);
    }
}

// Declared ahead because call and evaluate recurse into each other.
QVariant evaluate(const Node &node, const ExpressionScope &scope);

// The condition of If: a number other than 0, or a text that is neither blank nor a number.
bool holds(const QVariant &value)
{
    // Blank fails first. A readable number then holds when it is not 0, and a text that
    // ValueNumber cannot read holds.
    if (ValueText(value).trimmed().isEmpty())
        return false;
    const std::optional<double> number = ValueNumber(value);
    return !number || *number != 0;
}

QVariant call(const Node &node, const ExpressionScope &scope)
{
    const QString &name = node.text;
    if (name == u"PageNo")
        return scope.pageNo();
    if (name == u"PageCount")
        return scope.pageCount();
    // Without an argument the date is printed by DateText; with one, the argument's text is the
    // QDate format.
    if (name == u"Today")
        return node.args.empty() ? DateText(scope.today())
                                 : scope.today().toString(ValueText(evaluate(node.args[0], scope)));
    if (name == u"PrintCount")
        return scope.printCount();
    // Handled before args[0] is evaluated, since that argument names a column rather than giving a
    // value.
    if (name == u"Sum" || name == u"PageSum")
        return scope.sum(node.args[0].text, name == u"PageSum");
    // If, Capitals and Format all have a first argument, guaranteed by the argument counts checked
    // in parsing.
    const QVariant value = evaluate(node.args[0], scope);
    if (name == u"If")
        return evaluate(node.args[holds(value) ? 1 : 2], scope);
    if (name == u"Capitals") {
        // Capitals of no amount print nothing, not "零元整".
        const std::optional<double> number = ValueNumber(value);
        // A text that ValueNumber cannot read also gives an empty result.
        return number && !ValueText(value).trimmed().isEmpty() ? AmountToCapitals(*number) : QString();
    }
    // Format is the only function left. Its args[1] is a pattern name or a pattern text, resolved
    // through scope.pattern.
    return FormatValue(value, scope.pattern(ValueText(evaluate(node.args[1], scope)))); // Format
}

QVariant evaluate(const Node &node, const ExpressionScope &scope)
{
    switch (node.type) {
    case Node::Type::Number:
        return node.number;
    case Node::Type::Text:
        return node.text;
    case Node::Type::Name:
        return scope.value(node.text);
    case Node::Type::Negate: {
        const std::optional<double> number = ValueNumber(evaluate(node.args[0], scope));
        return number ? QVariant(-*number) : QVariant();
    }
    case Node::Type::Binary:
        // Both operands are evaluated before the operator is applied.
        return arithmetic(node.text[0], evaluate(node.args[0], scope), evaluate(node.args[1], scope));
    case Node::Type::Call:
        return call(node, scope);
    }
    return {};
}

} // namespace

std::optional<TextTemplate> TextTemplate::parse(const QString &text, QString *error)
{
    TextTemplate result;
    QString literal;
    qsizetype i = 0;
    try {
        while (i < text.size()) {
            const QChar c = text[i];
            // Braces doubled are literal: "{{x}}" prints {x}.
            const bool doubled = i + 1 < text.size() && text[i + 1] == c;
            if ((c == u'{' || c == u'}') && doubled) {
                literal += c;
                i += 2;
            } else if (c == u'}') {
                // A lone '}' outside an expression is an error.
                throw SyntaxError{u"多余的「}」"_s};
            } else if (c == u'{') {
                // The expression ends at the first '}', so it cannot contain one: "{a}}" parses a,
                // then fails on the stray '}'.
                const qsizetype end = text.indexOf(u'}', i + 1);
                if (end < 0)
                    throw SyntaxError{u"缺少「}」"_s};
                if (!literal.isEmpty())
                    result.m_parts.push_back({std::exchange(literal, QString()), nullptr});
                const QString source = text.mid(i + 1, end - i - 1);
                // Errors thrown by the Parser are caught below, like those of the brace scan.
                result.m_parts.push_back({{}, std::make_shared<const Node>(Parser(source).parseAll())});
                i = end + 1;
            } else {
                literal += c;
                ++i;
            }
        }
    } catch (const SyntaxError &failure) {
        if (error)
            *error = u"表达式「%1」有误：%2"_s.arg(text, failure.message);
        return std::nullopt;
    }
    if (!literal.isEmpty())
        result.m_parts.push_back({literal, nullptr});
    return result;
}

QString TextTemplate::evaluate(const ExpressionScope &scope) const
{
    QString text;
    for (const Part &part : m_parts)
        text += part.expression ? ValueText(::evaluate(*part.expression, scope)) : part.literal;
    return text;
}

bool TextTemplate::isLiteral() const
{
    // An empty template counts as literal.
    for (const Part &part : m_parts)
        if (part.expression)
            return false;
    return true;
}

QString ValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Numbers get up to 15 significant digits in shortest form: 0.1+0.2 prints 0.3, and 12.0
    // prints 12.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // Infinity and NaN print as nothing.
        return std::isfinite(number) ? QString::number(number, 'g', 15) : QString();
    }
    return value.toString();
}

QString FormatValue(const QVariant &value, const QString &pattern)
{
    if (pattern.isEmpty())
        return ValueText(value);
    const QString text = ValueText(value);
    // Blank values print nothing whatever the pattern.
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<double> number = ValueNumber(value);
    // Texts that ValueNumber cannot read pass through unchanged.
    return number ? FormatNumber(*number, pattern) : text;
}
