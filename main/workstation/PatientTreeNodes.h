#pragma once
// The records behind the nodes of the patient tree and the cards of the card view, and the fixed system nodes
// that every patient gets after its record-type nodes.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmora {

// A patient node: the admission's values with outer blanks removed.
struct P_BRDA {
  QString PatId, PatName, MedOffice, MainDoctor, BedNumber, PigeonholeTag, InDate;
};

// A record-type node or a system node. For a system node MedType holds the node's key and DocNurse is empty.
struct P_MedType {
  QString PatId, MedType, PatName, MainDoctor, BedNumber, MedOffice, PigeonholeTag, DocNurse, InDate;
};

// One of a patient's record documents as the patient tree lists it.
struct RecordNodeRow {
  QString MedType, PatName, DocNurse;
};

// A patient card: the admission's values as stored (outer blanks kept) and a caption that is not shown.
struct TListDataView {
  QString PatId, PatName, Sex, BedNumber, Age, AgeUnit, InDate, Diagnosis1, Caption;
};

// The full-width colon of the node texts.
inline const QString kNodeColon = QStringLiteral("：");
inline const QString kNoRecordTypeText = QStringLiteral("没有选择类型");

// "0001：张三_12"; without a bed number no "_" part.
inline QString MakePatientNodeText(const QString& patId, const QString& patName, const QString& bedNumber) {
  QString text = patId + kNodeColon + patName;
  if (!bedNumber.isEmpty()) text += "_" + bedNumber;
  return text;
}
inline QString MakePatientNodeText(const P_BRDA& patient) {
  return MakePatientNodeText(patient.PatId, patient.PatName, patient.BedNumber);
}
// "医：入院记录".
inline QString RecordTypeNodeText(const P_MedType& record) { return record.DocNurse + kNodeColon + record.MedType; }
// The text of a node before its first full-width colon; empty when it has none.
inline QString NodeNumberPart(const QString& nodeText) {
  const qsizetype colon = nodeText.indexOf(kNodeColon);
  return colon < 0 ? QString() : nodeText.left(colon);
}

// "姓名:" + name + "住院号:" + number + "病历类型:" + record type.
inline QString DocumentKeyText(const QString& patName, const QString& patId, const QString& medType) {
  return "姓名:" + patName + "住院号:" + patId + "病历类型:" + medType;
}

// The system nodes, in the order they follow a patient's record-type nodes.
enum class SystemNode { OxytocinSheet, NursingRecordSheet, VitalSigns, TemperatureChart, FrontPage, LongTermOrders,
                        TemporaryOrders };

struct SystemNodeInfo {
  SystemNode node;
  const char* text;   // node text
  const char* key;    // MedType of the node
  int imageIndex;     // index in the tree's image list
};

inline constexpr SystemNodeInfo kSystemNodes[] = {
    {SystemNode::OxytocinSheet, "护：催产素静点(待产)记录表", "催产素静点(待产)记录表系统", 5},
    {SystemNode::NursingRecordSheet, "护：护理记录表单", "护理记录表单", 0},
    {SystemNode::VitalSigns, "护：生命体征监测单", "生命体征监测单系统", 5},
    {SystemNode::TemperatureChart, "护：体温单", "体温单系统", 6},
    {SystemNode::FrontPage, "病案首页", "病案首页系统", 4},
    {SystemNode::LongTermOrders, "长期医嘱", "长期医嘱系统", 3},
    {SystemNode::TemporaryOrders, "临时医嘱", "临时医嘱系统", 3},
};

// The system node of a key; null for a record type.
inline const SystemNodeInfo* FindSystemNode(const QString& key) {
  for (const SystemNodeInfo& info : kSystemNodes)
    if (key == QString::fromUtf8(info.key)) return &info;
  return nullptr;
}

// Image indexes of the tree.
inline constexpr int kPatientImage = 0;
inline constexpr int kRecordTypeImage = 0;
inline constexpr int kSelectedImage = 1;

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::P_BRDA)
Q_DECLARE_METATYPE(velmora::P_MedType)
Q_DECLARE_METATYPE(velmora::RecordNodeRow)
