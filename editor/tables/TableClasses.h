#pragma once
// What the tables library registers when the program starts, through the anchor PellonTableClasses
// (TableClasses.cpp), which the library's link options mark as needed: the table classes that documents create
// by name, the tables' kinds in the XML forms (XmlObjectKinds.h), the table-placing tool (LocateTool.h) and the
// tables' answers to the pages (PageTableService.h).

namespace pellon {

// Installs the tables' answers to the questions of pages and work forms.
void InstallPageTableService();

}  // namespace pellon
