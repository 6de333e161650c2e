/*
 * Keeps each detail behind one indirection: a mapping key with a fixed name holds a value key, and
 * the text stands under that value key in the same section. Read and WriteAll both resolve it
 * through ValueKey, so they agree on the place. Fields() ties the dialog's edits to the mapping
 * keys, and its order also decides which text WriteAll gives to which field.
 */
#include "TApplicantInfo.h"

#include "IniFile.h"
#include "KelvoError.h"

const QString TApplicantInfo::Section = QStringLiteral("information");
const QString TApplicantInfo::Unmapped = QStringLiteral("null");

const QList<TApplicantInfo::Field> &TApplicantInfo::Fields()
{
    using P = Page;
    using C = TOptionFieldCheck::Kind;
    // Built at the first call and kept, so references to its entries stay valid. Rows without a
    // check take the default, None.
    static const QList<Field> fields = {
        {"LWOwnerName", P::Owner, QStringLiteral("广告主:"), {QStringLiteral("OwnerName1"), QStringLiteral("OwnerName2")}},
        {"LWOwnerLawperson", P::Owner, QStringLiteral("法定代表人:"), {QStringLiteral("OwnerLawPerson")}},
        {"LWOwnerAddress", P::Owner, QStringLiteral("地址:"), {QStringLiteral("OwnerAddress")}},
        {"LWOwnerZipcode", P::Owner, QStringLiteral("邮政编码:"), {QStringLiteral("OwnerZipCode")}, C::ZipCode},
        {"LWOwnerPhone", P::Owner, QStringLiteral("电话:"), {QStringLiteral("OwnerPhone")}, C::Phone},
        {"LWOwnerEMail", P::Owner, QStringLiteral("E-Mail:"), {QStringLiteral("OwnerEmail")}, C::Email},
        {"LWOwnerFax", P::Owner, QStringLiteral("传真:"), {QStringLiteral("OwnerFax")}, C::Phone},
        {"LWUnitName", P::Unit, QStringLiteral("申请单位:"), {QStringLiteral("UnitName1"), QStringLiteral("UnitName2")}},
        {"LWUnitLawPerson", P::Unit, QStringLiteral("法定代表人:"), {QStringLiteral("UnitLawPerson")}},
        {"LWUnitAddress", P::Unit, QStringLiteral("地址:"), {QStringLiteral("UnitAddress")}},
        {"LWUnitZipCode", P::Unit, QStringLiteral("邮政编码:"), {QStringLiteral("UnitZipCode")}, C::ZipCode},
        {"LWUnitPhone", P::Unit, QStringLiteral("电话:"), {QStringLiteral("UnitPhone")}, C::Phone},
        {"LWUnitEMail", P::Unit, QStringLiteral("E-Mail:"), {QStringLiteral("UnitEmail")}, C::Email},
        {"LWUnitFax", P::Unit, QStringLiteral("传真:"), {QStringLiteral("UnitFax")}, C::Phone},
        {"LWUnitWorkPerson", P::Unit, QStringLiteral("经办人:"), {QStringLiteral("UnitWorkPerson")}},
    };
    return fields;
}

QString TApplicantInfo::ValueKey(const IniFile &config, const QString &mappingKey)
{
    // A blank mapping would name a key without a name, which the file cannot hold.
    const QString key = config.readString(Section, mappingKey, Unmapped).trimmed();
    // With "OwnerFax=12" the value key is "12"; with "OwnerFax=" it is "null".
    return key.isEmpty() ? Unmapped : key;
}

QString TApplicantInfo::Read(const IniFile &config, const Field &field)
{
    // first() needs a non-empty list, so every row of the table must name at least one mapping
    // key.
    return config.readString(Section, ValueKey(config, field.mappingKeys.first()));
}

bool TApplicantInfo::WriteAll(IniFile &config, const QStringList &texts)
{
    const QList<Field> &fields = Fields();
    try {
        // Ends at the shorter list: missing texts leave their fields as stored, and surplus texts
        // are ignored.
        for (int i = 0; i < fields.size() && i < texts.size(); ++i) {
            for (const QString &mappingKey : fields.at(i).mappingKeys)
                config.writeString(Section, ValueKey(config, mappingKey), texts.at(i));
        }
    } catch (const KelvoError &) {
        // Nothing written before the failure is undone here.
        return false;
    }
    return true;
}
