#include "fb/FbQuery.h"

#include "fb/FbApi.h"

#include "fb/FbBlob.h"
#include "fb/FbCommon.h"
#include "fb/FbDatabase.h"
#include "fb/FbNamedParams.h"
#include "fb/FbTransaction.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int Dialect = 3;
// Days between the Firebird epoch (1858-11-17) and the Julian day count of QDate.
constexpr qint64 FirebirdEpochJulianDay = 2400001;

TFbSqlda *allocateSqlda(int count)
{
    auto *sqlda = static_cast<TFbSqlda *>(std::calloc(1, XSQLDA_LENGTH(count)));
    if (!sqlda)
        throw std::bad_alloc();
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = static_cast<short>(count);
    return sqlda;
}

ISC_DATE encodeDate(const QDate &date)
{
    return static_cast<ISC_DATE>(date.toJulianDay() - FirebirdEpochJulianDay);
}

QDate decodeDate(ISC_DATE value)
{
    return QDate::fromJulianDay(static_cast<qint64>(value) + FirebirdEpochJulianDay);
}

ISC_TIME encodeTime(const QTime &time)
{
    return static_cast<ISC_TIME>(time.msecsSinceStartOfDay()) * 10;
}

QTime decodeTime(ISC_TIME value)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(value / 10));
}

double scaled(qint64 raw, short scale)
{
    return static_cast<double>(raw) / std::pow(10.0, -scale);
}
} // namespace

struct TFbQuery::Field
{
    QString name;
    short type = 0;
    short subType = 0;
    short scale = 0;
    short length = 0;
    std::vector<char> buffer;
    short indicator = 0;
};

struct TFbQuery::Param
{
    short describedType = 0;
    short describedSubType = 0;
    short describedScale = 0;
    short describedLength = 0;
    QVariant value;
    bool assigned = false;
    std::vector<char> buffer;
    short indicator = 0;
};

TFbQuery::TFbQuery(TFbTransaction &transaction)
    : m_transaction(transaction), m_out(nullptr, std::free), m_in(nullptr, std::free)
{
}

TFbQuery::~TFbQuery()
{
    freeStatement();
}

void TFbQuery::freeStatement() noexcept
{
    if (m_handle) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
        m_handle = 0;
    }
    m_cursorOpen = false;
    m_pendingRow = false;
}

void TFbQuery::prepareStatement(const QString &sql)
{
    freeStatement();
    m_fields.clear();
    m_params.clear();
    m_row.clear();
    m_sql = sql;
    if (!m_transaction.isActive())
        m_transaction.start();

    const TFbNamedParams named = m_namedParams ? TFbNamedParams::parse(sql) : TFbNamedParams{sql, {}};
    m_paramNames = named.names;
    const QByteArray text = named.sql.toUtf8();

    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, m_transaction.database().handle(), &m_handle);
    FbStatus::check(status);

    m_out.reset(allocateSqlda(1));
    isc_dsql_prepare(status, m_transaction.handle(), &m_handle, 0, text.constData(), Dialect, m_out.get());
    if (status[0] == 1 && status[1]) {
        const TOvError error = FbStatus::toError(status);
        freeStatement();
        throw error;
    }

    const char typeItem[] = {isc_info_sql_stmt_type};
    char info[16] = {};
    isc_dsql_sql_info(status, &m_handle, sizeof typeItem, typeItem, sizeof info, info);
    FbStatus::check(status);
    if (info[0] == isc_info_sql_stmt_type) {
        const short length = static_cast<short>(isc_vax_integer(info + 1, 2));
        m_statementType = static_cast<int>(isc_vax_integer(info + 3, length));
    }

    describeOutput();
    describeInput();
}

void TFbQuery::describeOutput()
{
    ISC_STATUS_ARRAY status;
    if (m_out->sqld > m_out->sqln) {
        const int count = m_out->sqld;
        m_out.reset(allocateSqlda(count));
        isc_dsql_describe(status, &m_handle, Dialect, m_out.get());
        FbStatus::check(status);
    }
    m_fields.resize(static_cast<size_t>(m_out->sqld));
    for (int i = 0; i < m_out->sqld; ++i) {
        XSQLVAR &var = m_out->sqlvar[i];
        Field &field = m_fields[static_cast<size_t>(i)];
        field.name = QString::fromUtf8(var.aliasname, var.aliasname_length).toUpper();
        field.type = static_cast<short>(var.sqltype & ~1);
        field.subType = var.sqlsubtype;
        field.scale = var.sqlscale;
        field.length = var.sqllen;
        const size_t size = field.type == SQL_VARYING ? static_cast<size_t>(var.sqllen) + 2
                                                      : static_cast<size_t>(std::max<short>(var.sqllen, 8));
        field.buffer.assign(size + 8, '\0');
        var.sqldata = field.buffer.data();
        var.sqlind = &field.indicator;
        var.sqltype = static_cast<short>(var.sqltype | 1);
    }
}

void TFbQuery::describeInput()
{
    ISC_STATUS_ARRAY status;
    m_in.reset(allocateSqlda(std::max(1, static_cast<int>(m_paramNames.size()))));
    isc_dsql_describe_bind(status, &m_handle, Dialect, m_in.get());
    FbStatus::check(status);
    if (m_in->sqld > m_in->sqln) {
        const int count = m_in->sqld;
        m_in.reset(allocateSqlda(count));
        isc_dsql_describe_bind(status, &m_handle, Dialect, m_in.get());
        FbStatus::check(status);
    }
    m_params.resize(static_cast<size_t>(m_in->sqld));
    for (int i = 0; i < m_in->sqld; ++i) {
        const XSQLVAR &var = m_in->sqlvar[i];
        Param &param = m_params[static_cast<size_t>(i)];
        param.describedType = static_cast<short>(var.sqltype & ~1);
        param.describedSubType = var.sqlsubtype;
        param.describedScale = var.sqlscale;
        param.describedLength = var.sqllen;
    }
}

void TFbQuery::setParam(int index, const QVariant &value)
{
    if (index < 0 || index >= paramCount())
        throw TOvError(QStringLiteral("Parameter %1 does not exist in: %2").arg(index).arg(m_sql));
    m_params[static_cast<size_t>(index)].value = value;
    m_params[static_cast<size_t>(index)].assigned = true;
}

void TFbQuery::setParam(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1).toUpper() : name.toUpper();
    bool found = false;
    for (int i = 0; i < m_paramNames.size(); ++i) {
        if (m_paramNames.at(i) == key) {
            setParam(i, value);
            found = true;
        }
    }
    if (!found)
        throw TOvError(QStringLiteral("Parameter '%1' does not exist in: %2").arg(name, m_sql));
}

void TFbQuery::setParams(const QVariantMap &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        setParam(it.key(), it.value());
}

bool TFbQuery::compressionOn() const
{
    return m_compression.value_or(m_transaction.database().blobCompression());
}

void TFbQuery::bindInput()
{
    for (int i = 0; i < m_in->sqld; ++i) {
        XSQLVAR &var = m_in->sqlvar[i];
        Param &param = m_params[static_cast<size_t>(i)];
        const QVariant &value = param.value;
        var.sqlind = &param.indicator;
        var.sqlscale = 0;
        var.sqlsubtype = param.describedSubType;

        if (!value.isValid() || value.isNull()) {
            param.indicator = -1;
            var.sqltype = static_cast<short>(param.describedType | 1);
            var.sqlscale = param.describedScale;
            var.sqllen = param.describedLength;
            param.buffer.assign(static_cast<size_t>(std::max<short>(var.sqllen, 8)) + 2, '\0');
            var.sqldata = param.buffer.data();
            continue;
        }
        param.indicator = 0;

        auto store = [&](short type, const void *data, size_t size) {
            var.sqltype = static_cast<short>(type | 1);
            param.buffer.assign(static_cast<const char *>(data), static_cast<const char *>(data) + size);
            var.sqldata = param.buffer.data();
            var.sqllen = static_cast<short>(size);
        };
        auto storeText = [&](const QByteArray &bytes) {
            if (bytes.size() > 32765)
                throw TOvError(QStringLiteral("A text parameter is longer than 32765 bytes"));
            const auto length = static_cast<short>(bytes.size());
            param.buffer.assign(static_cast<size_t>(length) + 2, '\0');
            std::memcpy(param.buffer.data(), &length, 2);
            std::memcpy(param.buffer.data() + 2, bytes.constData(), static_cast<size_t>(length));
            var.sqltype = SQL_VARYING | 1;
            var.sqldata = param.buffer.data();
            var.sqllen = length;
        };

        if (param.describedType == SQL_BLOB) {
            QByteArray bytes =
                value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
            if (param.describedSubType == CompressedBlobSubType && compressionOn())
                bytes = FbBlob::compress(bytes);
            const ISC_QUAD id = FbBlob::write(m_transaction, bytes);
            store(SQL_BLOB, &id, sizeof id);
            continue;
        }

        switch (value.typeId()) {
        case QMetaType::Bool:
            if (param.describedType == SQL_BOOLEAN) {
                const FB_BOOLEAN b = value.toBool() ? FB_TRUE : FB_FALSE;
                store(SQL_BOOLEAN, &b, sizeof b);
            } else {
                const ISC_LONG v = value.toBool() ? 1 : 0;
                store(SQL_LONG, &v, sizeof v);
            }
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar: {
            const ISC_LONG v = value.toInt();
            store(SQL_LONG, &v, sizeof v);
            break;
        }
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong: {
            const ISC_INT64 v = value.toLongLong();
            store(SQL_INT64, &v, sizeof v);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double v = value.toDouble();
            store(SQL_DOUBLE, &v, sizeof v);
            break;
        }
        case QMetaType::QDate: {
            const ISC_DATE v = encodeDate(value.toDate());
            store(SQL_TYPE_DATE, &v, sizeof v);
            break;
        }
        case QMetaType::QTime: {
            const ISC_TIME v = encodeTime(value.toTime());
            store(SQL_TYPE_TIME, &v, sizeof v);
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime local = value.toDateTime().toLocalTime();
            ISC_TIMESTAMP v{encodeDate(local.date()), encodeTime(local.time())};
            store(SQL_TIMESTAMP, &v, sizeof v);
            break;
        }
        case QMetaType::QByteArray:
            storeText(value.toByteArray());
            break;
        default:
            storeText(value.toString().toUtf8());
            break;
        }
    }
}

void TFbQuery::executeStatement()
{
    if (!m_handle)
        throw TOvError(QStringLiteral("The statement is not prepared"));
    if (!m_transaction.isActive())
        throw TOvError(QStringLiteral("The transaction of the statement is not active: %1").arg(m_sql));
    for (size_t i = 0; i < m_params.size(); ++i) {
        if (!m_params[i].assigned)
            throw TOvError(
                QStringLiteral("Parameter '%1' has no value in: %2")
                    .arg(i < size_t(m_paramNames.size()) ? m_paramNames.at(qsizetype(i)) : QString::number(i),
                         m_sql));
    }
    close();
    m_row.clear();
    bindInput();
    ISC_STATUS_ARRAY status;
    XSQLDA *in = m_in->sqld > 0 ? m_in.get() : nullptr;

    if (m_statementType == isc_info_sql_stmt_exec_procedure && m_out->sqld > 0) {
        isc_dsql_execute2(status, m_transaction.handle(), &m_handle, Dialect, in, m_out.get());
        FbStatus::check(status);
        readRow();
        m_pendingRow = true;
        return;
    }
    isc_dsql_execute(status, m_transaction.handle(), &m_handle, Dialect, in);
    FbStatus::check(status);
    m_cursorOpen = isSelect();
}

void TFbQuery::execute(const QString &sql, const QVariantMap &params)
{
    prepare(sql);
    setParams(params);
    execute();
}

bool TFbQuery::isSelect() const
{
    return m_statementType == isc_info_sql_stmt_select || m_statementType == isc_info_sql_stmt_select_for_upd;
}

bool TFbQuery::fetch()
{
    if (m_pendingRow) {
        m_pendingRow = false;
        return true;
    }
    if (!m_cursorOpen)
        return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &m_handle, Dialect, m_out.get());
    if (rc == 100) {
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
        m_cursorOpen = false;
        return false;
    }
    FbStatus::check(status);
    readRow();
    return true;
}

void TFbQuery::close()
{
    if (m_cursorOpen) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
        m_cursorOpen = false;
    }
    m_pendingRow = false;
}

void TFbQuery::readRow()
{
    m_row.resize(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_row[i] = decode(m_fields[i]);
}

QVariant TFbQuery::decode(Field &field)
{
    if (field.indicator < 0)
        return {};
    const char *data = field.buffer.data();
    switch (field.type) {
    case SQL_TEXT: {
        QString text = QString::fromUtf8(data, field.length);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    }
    case SQL_VARYING: {
        short length = 0;
        std::memcpy(&length, data, 2);
        return QString::fromUtf8(data + 2, length);
    }
    case SQL_SHORT: {
        short v = 0;
        std::memcpy(&v, data, sizeof v);
        return field.scale < 0 ? QVariant(scaled(v, field.scale)) : QVariant(int(v));
    }
    case SQL_LONG: {
        ISC_LONG v = 0;
        std::memcpy(&v, data, sizeof v);
        return field.scale < 0 ? QVariant(scaled(v, field.scale)) : QVariant(int(v));
    }
    case SQL_INT64: {
        ISC_INT64 v = 0;
        std::memcpy(&v, data, sizeof v);
        return field.scale < 0 ? QVariant(scaled(v, field.scale)) : QVariant(qint64(v));
    }
    case SQL_FLOAT: {
        float v = 0;
        std::memcpy(&v, data, sizeof v);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v = 0;
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v{};
        std::memcpy(&v, data, sizeof v);
        return QDateTime(decodeDate(v.timestamp_date), decodeTime(v.timestamp_time));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v = 0;
        std::memcpy(&v, data, sizeof v);
        return decodeDate(v);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v = 0;
        std::memcpy(&v, data, sizeof v);
        return decodeTime(v);
    }
    case SQL_BOOLEAN:
        return bool(*reinterpret_cast<const FB_BOOLEAN *>(data));
    case SQL_BLOB: {
        ISC_QUAD id{};
        std::memcpy(&id, data, sizeof id);
        QByteArray bytes = FbBlob::read(m_transaction, id);
        if (field.subType == CompressedBlobSubType && compressionOn())
            bytes = FbBlob::inflate(bytes);
        if (field.subType == isc_blob_text)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    case SQL_NULL:
        return {};
    default:
        throw TOvError(QStringLiteral("Column %1 has a type the client does not read (%2)")
                           .arg(field.name)
                           .arg(field.type));
    }
}

QString TFbQuery::fieldName(int index) const
{
    return m_fields.at(static_cast<size_t>(index)).name;
}

int TFbQuery::fieldIndex(const QString &name) const
{
    const QString key = name.toUpper();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name == key)
            return static_cast<int>(i);
    }
    return -1;
}

short TFbQuery::fieldSubType(int index) const
{
    return m_fields.at(static_cast<size_t>(index)).subType;
}

QMetaType::Type TFbQuery::fieldType(int index) const
{
    const Field &field = m_fields.at(static_cast<size_t>(index));
    switch (field.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return QMetaType::QString;
    case SQL_SHORT:
    case SQL_LONG:
        return field.scale < 0 ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
        return field.scale < 0 ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::Double;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    case SQL_BLOB:
        return field.subType == 1 ? QMetaType::QString : QMetaType::QByteArray;
    default:
        return QMetaType::UnknownType;
    }
}

QVariant TFbQuery::value(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_row.size())
        throw TOvError(
            QStringLiteral("Column %1 does not exist in the current row of: %2").arg(index).arg(m_sql));
    return m_row[static_cast<size_t>(index)];
}

QVariant TFbQuery::value(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw TOvError(QStringLiteral("Column '%1' does not exist in: %2").arg(name, m_sql));
    return value(index);
}

int TFbQuery::rowsAffected()
{
    const char item[] = {isc_info_sql_records};
    char buffer[64] = {};
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, &m_handle, sizeof item, item, sizeof buffer, buffer);
    FbStatus::check(status);
    if (buffer[0] != isc_info_sql_records)
        return 0;
    int total = 0;
    for (const char *p = buffer + 3; *p != isc_info_end && p < buffer + sizeof buffer;) {
        const char kind = *p++;
        const short length = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const int count = static_cast<int>(isc_vax_integer(p, length));
        p += length;
        if (kind == isc_info_req_update_count || kind == isc_info_req_delete_count ||
            kind == isc_info_req_insert_count)
            total += count;
    }
    return total;
}

QVariant TFbQuery::scalar(TFbTransaction &transaction, const QString &sql, const QVariantMap &params)
{
    TFbQuery query(transaction);
    query.execute(sql, params);
    if (!query.next() || query.fieldCount() == 0)
        return {};
    return query.value(0);
}

int TFbQuery::paramCount() const
{
    return static_cast<int>(m_params.size());
}

int TFbQuery::fieldCount() const
{
    return static_cast<int>(m_fields.size());
}

void TFbQuery::prepare(const QString &sql)
{
    try {
        prepareStatement(sql);
    } catch (const TOvError &error) {
        m_transaction.database().reportError(error, sql);
        throw;
    }
}

void TFbQuery::execute()
{
    try {
        executeStatement();
    } catch (const TOvError &error) {
        m_transaction.database().reportError(error, m_sql);
        throw;
    }
}

bool TFbQuery::next()
{
    try {
        return fetch();
    } catch (const TOvError &error) {
        m_transaction.database().reportError(error, m_sql);
        throw;
    }
}
