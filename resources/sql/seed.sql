-- Rows of a new database. This file runs once, in one transaction, right after the schema.
-- One statement per line; every statement ends with a semicolon at the end of its line.

-- System parameters, in load order. Values are what a new firm starts with; the settings
-- window changes them. Colours are TColor texts: a dollar sign and eight hex digits 00BBGGRR.
-- SHOWFUNCTION 2: with no working window open, the two login windows are the only marked windows.
-- Row colours of the bill list: unprinted pale yellow, printed pale blue, signed back pale green,
-- voided light grey.
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('数量精度', '#0.00', 0, 1);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('单价精度', '#0.00', 0, 2);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('金额精度', '#0.00', 0, 3);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('重量精度', '#0.00', 0, 4);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('默认客户', '', 0, 5);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('默认单据行数', '11', 0, 6);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('显示大写', '1', 0, 7);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('销售单列取数来自', '1', 0, 8);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('产品重复处理方式', '2', 0, 9);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('名称型号规格', '1', 0, 10);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('保存成功是否提示', '1', 0, 11);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('送货单自动填写个人成本', '0', 0, 12);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('条形码最短长度', '5', 0, 13);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('启用条码功能', '0', 0, 14);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('保存成功,自动开新单', '0', 0, 15);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('自动保存送货单成本价', '0', 0, 16);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('自动填充单据单价', '1', 0, 17);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('填充单据单价来源于', '最近该客户售价', 0, 18);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('上次保存数据库的日期', '', 0, 19);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('销售送货单价使用客户折扣率', '0', 0, 20);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('SHOWFUNCTION', '2', 0, 21);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('自动填充的客户资料来源', '客户资料', 0, 22);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('自动记录客户信息到客户资料库中', '1', 0, 23);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('自动查单天数', '7', 0, 24);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('退出时自动备份数据库', '', 0, 25);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('是否显示重量合计', '0', 0, 26);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('单据编号方式', '6', 0, 27);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('单据编号流水号位数', '4', 0, 28);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('使用指定打印模板打印送货单', '', 0, 29);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('根据规格推导计算数量', '0', 0, 30);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('规格推导计算数量分隔符', '*', 0, 31);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('规格推导计算数量后分母参数', '1', 0, 32);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('显示主界面LOGO', '1', 0, 33);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('记忆送货单中的备注', '1', 0, 34);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('查单界面数据展示方式', '1', 0, 35);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('自动记录产品资料到产品库中', '1', 0, 36);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('推导性数量的算法', '0', 0, 37);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('起始单号', '0', 0, 38);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('默认打印机', '', 0, 39);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('默认税率', '', 0, 40);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('条码自动输入数量', '1', 0, 41);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('未打印的颜色', '$00E0FBFF', 0, 42);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('已打印的颜色', '$00FFF0E0', 0, 43);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('已签回的颜色', '$00E2F6E2', 0, 44);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('已作废的颜色', '$00DCDCDC', 0, 45);
INSERT INTO pisysparameter (FName, FParameter, FHide, FIndex) VALUES ('inf文件的互联网路径', '', 0, 46);

-- Bill types. 103 is the sale bill, the only numbered type. FBillNoSQL gives the internal id of
-- the latest sale bill in its first column; the numbering appends  and FBillNo like ?  to it
-- (the period part of the number plus a percent sign, bound as a parameter) for the styles
-- numbered per month, day, year or customer, and nothing for the styles numbered over all bills.
-- 1001 is the statement of account: it is never numbered and exists so that statement print
-- templates can be filed under their own function in the template dialog.
INSERT INTO cqStockBillType (FTypeID, FName, FCaptionName, FPrefix, FDescription, FHide, FIndex, FTableName, FInterIDFieldByName, FBillNoSQL) VALUES (103, '销售(送货)单', '销售送货单', 'XS-', '销售送货单据', 0, 1, 'cqsalebill', 'FInterID', 'select max(FInterID) as FInterID from cqsalebill where FInterID>0');
INSERT INTO cqStockBillType (FTypeID, FName, FCaptionName, FPrefix, FDescription, FHide, FIndex, FTableName, FInterIDFieldByName, FBillNoSQL) VALUES (1001, '销售对账单', '销售对账单', 'DZ-', '对账单打印模板所属功能，不编号', 0, 2, '', '', '');

-- The delivered administrator. The password column is set to the hash of the empty password
-- in the same transaction, so the first login needs no password.
INSERT INTO cq_user (FUserID, FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription) VALUES (1, 'admin', '系统管理员', '', 1, 1, '系统内置管理员，请及时设置密码');

-- Permission tree: three groups, each with its modules. A code is module id times 100 plus the
-- item number: 10 view, 11 edit, 12 delete, 13 print and export; the sale bill has extra items.
-- Group nodes use images 0 and 1, module nodes 21 and 22, as the class trees do.
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (10, 0, '基础资料', 1, 0, 1);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (11, 0, '销售管理', 2, 0, 1);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (12, 0, '销售报表', 3, 0, 1);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1000, 10, '产品资料', 1, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1003, 10, '客户资料', 2, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1005, 10, '员工资料', 3, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1009, 10, '辅助资料', 4, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1102, 11, '销售送货单', 1, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1105, 11, '销售对账单', 2, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1150, 12, '客户销售汇总明细表', 1, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1151, 12, '产品销售汇总明细表', 2, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1161, 12, '业务员销售统计报表', 3, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1162, 12, '司机送货汇总明细表', 4, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1163, 12, '车号送货汇总明细表', 5, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1164, 12, '销售利润统计分析表', 6, 21, 22);
INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2) VALUES (1158, 12, '销售利润统计分析表(导出)', 7, 21, 22);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100010, 1000, '产品资料-查看', '打开产品资料窗口', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100011, 1000, '产品资料-编辑', '新增、编辑产品和产品分类，更改产品分类，导入产品资料，在选择产品窗口中维护产品', 2);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100012, 1000, '产品资料-删除', '删除产品和产品分类', 3);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100013, 1000, '产品资料-打印(导出)', '导出产品列表', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100310, 1003, '客户资料-查看', '打开客户资料窗口', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100311, 1003, '客户资料-编辑', '新增、编辑客户和客户分类，更改客户分类，导入客户资料', 2);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100312, 1003, '客户资料-删除', '删除客户和客户分类', 3);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100313, 1003, '客户资料-打印(导出)', '导出客户列表（客户资料窗口和选择客户窗口）', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100510, 1005, '员工资料-查看', '打开员工资料窗口', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100511, 1005, '员工资料-编辑', '新增、编辑员工和员工分类', 2);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100512, 1005, '员工资料-删除', '删除员工和员工分类', 3);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100513, 1005, '员工资料-打印(导出)', '导出员工列表', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100910, 1009, '辅助资料-查看', '打开辅助资料窗口', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100911, 1009, '辅助资料-编辑', '新增、编辑计量单位、颜色、包装、部门', 2);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100912, 1009, '辅助资料-删除', '删除辅助资料', 3);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (100913, 1009, '辅助资料-打印(导出)', '导出辅助资料', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110210, 1102, '销售送货单-查看', '打开送货单，在单据列表中查询送货单，从批量窗口和报表明细中打开送货单', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110211, 1102, '销售送货单-编辑', '新增、修改、保存、拷贝送货单，录入条码，编辑表格行', 2);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110212, 1102, '销售送货单-删除', '在单据列表中删除送货单', 3);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110213, 1102, '销售送货单-打印(导出)', '预览、打印、导出送货单，批量打印', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110214, 1102, '销售送货单-反审', '将已打印或已签回的送货单反审为未打印，修改已打印或已签回的送货单', 5);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110215, 1102, '销售送货单-作废', '将送货单设置为已作废', 6);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110216, 1102, '销售送货单-签回', '签回送货单，包括批量签回', 7);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110218, 1102, '销售送货单-查看所有用户单据', '在单据列表中查看所有用户制作的送货单；没有此权限只能看到本人制作的单据', 9);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110219, 1102, '销售送货单-批量更改单据状态', '打开批量更改单据状态窗口，批量更改送货单状态', 10);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110510, 1105, '销售对账单-查看', '打开销售对账单', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (110513, 1105, '销售对账单-打印(导出)', '打印、导出销售对账单', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (115010, 1150, '客户销售汇总明细表-查看', '打开客户销售汇总明细表', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (115013, 1150, '客户销售汇总明细表-打印(导出)', '导出客户销售汇总表及明细表，从批量打印和批量更改状态窗口导出', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (115110, 1151, '产品销售汇总明细表-查看', '打开产品销售汇总明细表', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (115113, 1151, '产品销售汇总明细表-打印(导出)', '导出产品销售汇总表及明细表', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (116110, 1161, '业务员销售统计报表-查看', '打开业务员销售统计报表', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (116113, 1161, '业务员销售统计报表-打印(导出)', '导出业务员销售汇总表及明细表', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (116210, 1162, '司机送货汇总明细表-查看', '打开司机送货汇总明细表', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (116213, 1162, '司机送货汇总明细表-打印(导出)', '导出司机送货汇总表及明细表', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (116310, 1163, '车号送货汇总明细表-查看', '打开车号送货汇总明细表', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (116313, 1163, '车号送货汇总明细表-打印(导出)', '导出车号送货汇总表及明细表', 4);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (116410, 1164, '销售利润统计分析表-查看', '打开销售利润统计分析表', 1);
INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex) VALUES (115813, 1158, '销售利润统计分析表-打印(导出)', '导出销售利润统计表', 4);

-- Grid of the bill lines. Columns of width 0 are part of the grid and saved with the bill but not
-- shown; an administrator shows one by giving it a width in the grid settings. The internal id and
-- line number are written by the save itself, so they are not among the saved line fields.
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (1, 'cqsalebill', 1, 1, '产品编码', 'FBIANMA', 80, -1, 0, -1, 'edEditBtn', 0, '产品编码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (2, 'cqsalebill', 2, 2, '拼音码', 'FXINGHAOPYM', 70, -1, 0, -1, 'edComboEdit', 0, '拼音码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (3, 'cqsalebill', 3, 3, '产品名称', 'FXINGHAO', 150, -1, 0, -1, 'edComboEdit', 0, '产品名称', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (4, 'cqsalebill', 4, 4, '规格', 'FGUIGE', 110, -1, 0, -1, 'edComboEdit', 0, '规格', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (5, 'cqsalebill', 5, 5, '单位', 'FUNIT', 50, 0, 0, -1, 'edComboEdit', 0, '单位', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (6, 'cqsalebill', 6, 6, '数量', 'FQTY', 70, 1, 0, -1, 'edFloat', -1, '数量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (7, 'cqsalebill', 7, 7, '单价', 'FPRICE', 70, 1, 0, -1, 'edFloat', 0, '单价', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (8, 'cqsalebill', 8, 8, '金额', 'FAMOUNT', 90, 1, 0, 0, 'edFloat', 0, '金额', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (9, 'cqsalebill', 9, 9, '备注', 'FDESCRIPTION', 160, -1, 0, -1, 'edComboEdit', 0, '备注', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (10, 'cqsalebill', 10, 10, '产品描述', 'FNAME', 0, -1, 0, -1, 'edComboEdit', 0, '产品描述', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (11, 'cqsalebill', 11, 11, '第二单位', 'FUNIT2', 0, 0, 0, -1, 'edComboEdit', 0, '第二单位', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (12, 'cqsalebill', 12, 12, '第二数量', 'FQTY2', 0, 1, 0, -1, 'edFloat', 0, '第二数量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (13, 'cqsalebill', 13, 13, '第二单价', 'FPRICE2', 0, 1, 0, -1, 'edFloat', 0, '第二单价', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (14, 'cqsalebill', 14, 14, '折扣', 'FZHEKOU', 0, 1, 0, -1, 'edFloat', 0, '折扣', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (15, 'cqsalebill', 15, 15, '折前金额', 'FAMOUNTBEFORE', 0, 1, 0, 0, 'edFloat', 0, '折前金额', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (16, 'cqsalebill', 16, 16, '折扣金额', 'FZHEKOUAMOUNT', 0, 1, 0, -1, 'edFloat', 0, '折扣金额', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (17, 'cqsalebill', 17, 17, '重量', 'FWEIGHT', 0, 1, 0, -1, 'edFloat', 0, '重量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (18, 'cqsalebill', 18, 18, '件数', 'FJIANQTY', 0, 1, 0, -1, 'edFloat', 0, '件数', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (19, 'cqsalebill', 19, 19, '成本价', 'FGRCB', 0, 1, 0, -1, 'edFloat', 0, '成本价', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (20, 'cqsalebill', 20, 20, '税率', 'FSHUILV', 0, 1, 0, -1, 'edFloat', 0, '税率', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (21, 'cqsalebill', 21, 21, '颜色', 'FCOLOR', 0, 0, 0, -1, 'edComboEdit', 0, '颜色', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (22, 'cqsalebill', 22, 22, '包装', 'FPACK', 0, 0, 0, -1, 'edComboEdit', 0, '包装', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (23, 'cqsalebill', 23, 23, '批号', 'FBATCHNO', 0, -1, 0, -1, '', 0, '批号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (24, 'cqsalebill', 24, 24, '等级', 'FFENDUAN', 0, -1, 0, -1, '', 0, '等级', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (25, 'cqsalebill', 25, 25, '公司', 'FCOMPANY', 0, -1, 0, -1, 'edComboEdit', 0, '公司', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (26, 'cqsalebill', 26, 26, '数量因子1', 'FTDQTY1', 0, 1, 0, -1, 'edFloat', 0, '数量因子1', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (27, 'cqsalebill', 27, 27, '数量因子2', 'FTDQTY2', 0, 1, 0, -1, 'edFloat', 0, '数量因子2', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (28, 'cqsalebill', 28, 28, '数量因子3', 'FTDQTY3', 0, 1, 0, -1, 'edFloat', 0, '数量因子3', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (29, 'cqsalebill', 29, 29, '数量因子4', 'FTDQTY4', 0, 1, 0, -1, 'edFloat', 0, '数量因子4', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (30, 'cqsalebill', 30, 30, '规格1', 'FGUIGE1', 0, -1, 0, -1, '', 0, '规格1', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (31, 'cqsalebill', 31, 31, '规格2', 'FGUIGE2', 0, -1, 0, -1, '', 0, '规格2', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (32, 'cqsalebill', 32, 32, '规格3', 'FGUIGE3', 0, -1, 0, -1, '', 0, '规格3', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (33, 'cqsalebill', 33, 33, '规格4', 'FGUIGE4', 0, -1, 0, -1, '', 0, '规格4', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (34, 'cqsalebill', 34, 34, '规格5', 'FGUIGE5', 0, -1, 0, -1, '', 0, '规格5', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (35, 'cqsalebill', 35, 35, '备注2', 'FDESCRIPTION2', 0, -1, 0, -1, 'edComboEdit', 0, '备注2', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (36, 'cqsalebill', 36, 36, '备注3', 'FDESCRIPTION3', 0, -1, 0, -1, 'edComboEdit', 0, '备注3', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (37, 'cqsalebill', 37, 37, '备注4', 'FDESCRIPTION4', 0, -1, 0, -1, 'edComboEdit', 0, '备注4', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (38, 'cqsalebill', 38, 38, '备注5', 'FDESCRIPTION5', 0, -1, 0, -1, 'edComboEdit', 0, '备注5', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (39, 'cqsalebill', 39, 39, '备注6', 'FDESCRIPTION6', 0, -1, 0, -1, 'edComboEdit', 0, '备注6', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (40, 'cqsalebill', 40, 40, '备注7', 'FDESCRIPTION7', 0, -1, 0, -1, 'edComboEdit', 0, '备注7', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (41, 'cqsalebill', 41, 41, '备注8', 'FDESCRIPTION8', 0, -1, 0, -1, 'edComboEdit', 0, '备注8', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (42, 'cqsalebill', 42, 42, '备注9', 'FDESCRIPTION9', 0, -1, 0, -1, 'edComboEdit', 0, '备注9', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (43, 'cqsalebill', 43, 43, '关联属性1', 'FLINKPROPERTY1', 0, -1, 0, -1, '', 0, '关联属性1', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (44, 'cqsalebill', 44, 44, '关联属性2', 'FLINKPROPERTY2', 0, -1, 0, -1, '', 0, '关联属性2', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (45, 'cqsalebill', 45, 45, '关联属性3', 'FLINKPROPERTY3', 0, -1, 0, -1, '', 0, '关联属性3', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (46, 'cqsalebill', 46, 46, '关联属性4', 'FLINKPROPERTY4', 0, -1, 0, -1, '', 0, '关联属性4', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (47, 'cqsalebill', 47, 47, '关联属性5', 'FLINKPROPERTY5', 0, -1, 0, -1, '', 0, '关联属性5', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (48, 'cqsalebill', 48, 48, '单据内码', 'FINTERID', 0, -1, 1, 0, '', 0, '单据内码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (49, 'cqsalebill', 49, 49, '行号', 'FENTRYID', 0, 0, 1, 0, '', 0, '行号', 0, 0);

-- Bill list, one row per bill line. The internal id comes first: the list acts on it.
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (101, '销售查单-送货单', 1, 1, '单据内码', 'FInterID', 0, -1, 0, 0, '', 0, '单据内码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (102, '销售查单-送货单', 2, 2, '送货单号', 'fbillno', 130, -1, 0, 0, '', 0, '送货单号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (103, '销售查单-送货单', 3, 3, '单据状态', 'FBillStatus', 60, 0, 0, 0, '', 0, '单据状态', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (104, '销售查单-送货单', 4, 4, '送货日期', 'FDate', 80, 0, 0, 0, '', 0, '送货日期', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (105, '销售查单-送货单', 5, 5, '客户名称', 'fcs', 160, -1, 0, 0, '', 0, '客户名称', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (106, '销售查单-送货单', 6, 6, '产品编码', 'FBIANMA', 80, -1, 0, 0, '', 0, '产品编码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (107, '销售查单-送货单', 7, 7, '产品名称', 'fxinghao', 130, -1, 0, 0, '', 0, '产品名称', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (108, '销售查单-送货单', 8, 8, '规格', 'fguige', 100, -1, 0, 0, '', 0, '规格', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (109, '销售查单-送货单', 9, 9, '单位', 'funit', 45, 0, 0, 0, '', 0, '单位', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (110, '销售查单-送货单', 10, 10, '数量', 'fqty', 70, 1, 0, 0, '', 0, '数量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (111, '销售查单-送货单', 11, 11, '单价', 'fprice', 70, 1, 0, 0, '', 0, '单价', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (112, '销售查单-送货单', 12, 12, '金额', 'famount', 90, 1, 0, 0, '', 0, '金额', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (113, '销售查单-送货单', 13, 13, '备注', 'fdescription', 120, -1, 0, 0, '', 0, '备注', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (114, '销售查单-送货单', 14, 14, '送货地址', 'faddress', 150, -1, 0, 0, '', 0, '送货地址', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (115, '销售查单-送货单', 15, 15, '业务员', 'fyewuyuan', 60, 0, 0, 0, '', 0, '业务员', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (116, '销售查单-送货单', 16, 16, '送货司机', 'fsiji', 60, 0, 0, 0, '', 0, '送货司机', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (117, '销售查单-送货单', 17, 17, '车牌号码', 'fchepai', 80, 0, 0, 0, '', 0, '车牌号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (118, '销售查单-送货单', 18, 18, '自编单号', 'fzbbillno', 90, -1, 0, 0, '', 0, '自编单号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (119, '销售查单-送货单', 19, 19, '订单号码', 'forderno', 90, -1, 0, 0, '', 0, '订单号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (120, '销售查单-送货单', 20, 20, '制单人员', 'fzhidan', 60, 0, 0, 0, '', 0, '制单人员', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (121, '销售查单-送货单', 21, 21, '制单时间', 'fzhidantime', 130, 0, 0, 0, '', 0, '制单时间', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (122, '销售查单-送货单', 22, 22, '打印人员', 'fdayin', 60, 0, 0, 0, '', 0, '打印人员', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (123, '销售查单-送货单', 23, 23, '打印时间', 'fdayintime', 130, 0, 0, 0, '', 0, '打印时间', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (124, '销售查单-送货单', 24, 24, '单据备注', 'fmemo', 120, -1, 0, 0, '', 0, '单据备注', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (125, '销售查单-送货单', 25, 25, '产品描述', 'fname', 0, -1, 0, 0, '', 0, '产品描述', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (126, '销售查单-送货单', 26, 26, '重量', 'fweight', 0, 1, 0, 0, '', 0, '重量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (127, '销售查单-送货单', 27, 27, '件数', 'FJIANQTY', 0, 1, 0, 0, '', 0, '件数', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (128, '销售查单-送货单', 28, 28, '颜色', 'fcolor', 0, 0, 0, 0, '', 0, '颜色', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (129, '销售查单-送货单', 29, 29, '包装', 'fpack', 0, 0, 0, 0, '', 0, '包装', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (130, '销售查单-送货单', 30, 30, '折扣', 'FZhekou', 0, 1, 0, 0, '', 0, '折扣', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (131, '销售查单-送货单', 31, 31, '折前金额', 'FAmountBefore', 0, 1, 0, 0, '', 0, '折前金额', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (132, '销售查单-送货单', 32, 32, '折扣金额', 'FZhekouAmount', 0, 1, 0, 0, '', 0, '折扣金额', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (133, '销售查单-送货单', 33, 33, '客户编号', 'fcsbianma', 0, -1, 0, 0, '', 0, '客户编号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (134, '销售查单-送货单', 34, 34, '客户地址', 'fcsaddress', 0, -1, 0, 0, '', 0, '客户地址', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (135, '销售查单-送货单', 35, 35, '客户电话', 'fcsphone', 0, -1, 0, 0, '', 0, '客户电话', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (136, '销售查单-送货单', 36, 36, '联系人', 'fcslinker', 0, 0, 0, 0, '', 0, '联系人', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (137, '销售查单-送货单', 37, 37, '付款方式', 'fpaystyle', 0, 0, 0, 0, '', 0, '付款方式', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (138, '销售查单-送货单', 38, 38, '合同号码', 'fcontractno', 0, -1, 0, 0, '', 0, '合同号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (139, '销售查单-送货单', 39, 39, '发票号码', 'finvoiceno', 0, -1, 0, 0, '', 0, '发票号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (140, '销售查单-送货单', 40, 40, '备注1', 'fmemo2', 0, -1, 0, 0, '', 0, '备注1', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (141, '销售查单-送货单', 41, 41, '备注2', 'fmemo3', 0, -1, 0, 0, '', 0, '备注2', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (142, '销售查单-送货单', 42, 42, '备注3', 'fmemo4', 0, -1, 0, 0, '', 0, '备注3', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (143, '销售查单-送货单', 43, 43, '备注4', 'fmemo5', 0, -1, 0, 0, '', 0, '备注4', 0, 0);

-- Bill list, one row per bill with the line values summed.
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (201, '销售查单-送货单2', 1, 1, '单据内码', 'FInterID', 0, -1, 0, 0, '', 0, '单据内码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (202, '销售查单-送货单2', 2, 2, '送货单号', 'fbillno', 130, -1, 0, 0, '', 0, '送货单号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (203, '销售查单-送货单2', 3, 3, '单据状态', 'FBillStatus', 60, 0, 0, 0, '', 0, '单据状态', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (204, '销售查单-送货单2', 4, 4, '送货日期', 'FDate', 80, 0, 0, 0, '', 0, '送货日期', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (205, '销售查单-送货单2', 5, 5, '客户名称', 'fcs', 180, -1, 0, 0, '', 0, '客户名称', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (206, '销售查单-送货单2', 6, 6, '数量', 'fqty', 80, 1, 0, 0, '', 0, '数量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (207, '销售查单-送货单2', 7, 7, '金额', 'famount', 100, 1, 0, 0, '', 0, '金额', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (208, '销售查单-送货单2', 8, 8, '送货地址', 'faddress', 160, -1, 0, 0, '', 0, '送货地址', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (209, '销售查单-送货单2', 9, 9, '联系人', 'fcslinker', 70, 0, 0, 0, '', 0, '联系人', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (210, '销售查单-送货单2', 10, 10, '客户电话', 'fcsphone', 100, -1, 0, 0, '', 0, '客户电话', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (211, '销售查单-送货单2', 11, 11, '业务员', 'fyewuyuan', 60, 0, 0, 0, '', 0, '业务员', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (212, '销售查单-送货单2', 12, 12, '送货司机', 'fsiji', 60, 0, 0, 0, '', 0, '送货司机', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (213, '销售查单-送货单2', 13, 13, '车牌号码', 'fchepai', 80, 0, 0, 0, '', 0, '车牌号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (214, '销售查单-送货单2', 14, 14, '自编单号', 'fzbbillno', 90, -1, 0, 0, '', 0, '自编单号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (215, '销售查单-送货单2', 15, 15, '订单号码', 'forderno', 90, -1, 0, 0, '', 0, '订单号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (216, '销售查单-送货单2', 16, 16, '制单人员', 'fzhidan', 60, 0, 0, 0, '', 0, '制单人员', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (217, '销售查单-送货单2', 17, 17, '制单时间', 'fzhidantime', 130, 0, 0, 0, '', 0, '制单时间', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (218, '销售查单-送货单2', 18, 18, '单据备注', 'fmemo', 150, -1, 0, 0, '', 0, '单据备注', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (219, '销售查单-送货单2', 19, 19, '重量', 'fweight', 0, 1, 0, 0, '', 0, '重量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (220, '销售查单-送货单2', 20, 20, '件数', 'FJIANQTY', 0, 1, 0, 0, '', 0, '件数', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (221, '销售查单-送货单2', 21, 21, '客户编号', 'fcsbianma', 0, -1, 0, 0, '', 0, '客户编号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (222, '销售查单-送货单2', 22, 22, '客户地址', 'fcsaddress', 0, -1, 0, 0, '', 0, '客户地址', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (223, '销售查单-送货单2', 23, 23, '客户传真', 'fcsfax', 0, -1, 0, 0, '', 0, '客户传真', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (224, '销售查单-送货单2', 24, 24, '合同号码', 'fcontractno', 0, -1, 0, 0, '', 0, '合同号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (225, '销售查单-送货单2', 25, 25, '发票号码', 'finvoiceno', 0, -1, 0, 0, '', 0, '发票号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (226, '销售查单-送货单2', 26, 26, '备注1', 'fmemo2', 0, -1, 0, 0, '', 0, '备注1', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (227, '销售查单-送货单2', 27, 27, '备注2', 'fmemo3', 0, -1, 0, 0, '', 0, '备注2', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (228, '销售查单-送货单2', 28, 28, '备注3', 'fmemo4', 0, -1, 0, 0, '', 0, '备注3', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (229, '销售查单-送货单2', 29, 29, '备注4', 'fmemo5', 0, -1, 0, 0, '', 0, '备注4', 0, 0);

-- Statement of account. The internal id and the bill kind (1 delivery, 2 return) stay hidden;
-- a double click opens the bill of a delivery row. fsalesyle is the kind as text.
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (301, '销售对账单', 1, 1, '单据内码', 'FInterID', 0, -1, 0, 0, '', 0, '单据内码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (302, '销售对账单', 2, 2, '单据类型', 'ftype', 0, 0, 0, 0, '', 0, '单据类型', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (303, '销售对账单', 3, 3, '客户名称', 'fcs', 150, -1, 0, 0, '', 0, '客户名称', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (304, '销售对账单', 4, 4, '送货日期', 'FDate', 80, 0, 0, 0, '', 0, '送货日期', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (305, '销售对账单', 5, 5, '送货单号', 'FBillNo', 120, -1, 0, 0, '', 0, '送货单号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (306, '销售对账单', 6, 6, '类型', 'fsalesyle', 45, 0, 0, 0, '', 0, '类型', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (307, '销售对账单', 7, 7, '产品名称', 'fxinghao', 130, -1, 0, 0, '', 0, '产品名称', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (308, '销售对账单', 8, 8, '规格', 'fguige', 100, -1, 0, 0, '', 0, '规格', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (309, '销售对账单', 9, 9, '单位', 'funit', 45, 0, 0, 0, '', 0, '单位', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (310, '销售对账单', 10, 10, '数量', 'fqty', 70, 1, 0, 0, '', 0, '数量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (311, '销售对账单', 11, 11, '单价', 'fprice', 70, 1, 0, 0, '', 0, '单价', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (312, '销售对账单', 12, 12, '金额', 'famount', 90, 1, 0, 0, '', 0, '金额', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (313, '销售对账单', 13, 13, '备注', 'fdescription', 120, -1, 0, 0, '', 0, '备注', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (314, '销售对账单', 14, 14, '自编单号', 'fzbbillno', 90, -1, 0, 0, '', 0, '自编单号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (315, '销售对账单', 15, 15, '单据状态', 'FBillStatus', 60, 0, 0, 0, '', 0, '单据状态', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (316, '销售对账单', 16, 16, '产品编码', 'fbianma', 0, -1, 0, 0, '', 0, '产品编码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (317, '销售对账单', 17, 17, '产品描述', 'FName', 0, -1, 0, 0, '', 0, '产品描述', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (318, '销售对账单', 18, 18, '重量', 'fweight', 0, 1, 0, 0, '', 0, '重量', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (319, '销售对账单', 19, 19, '件数', 'FJIANQTY', 0, 1, 0, 0, '', 0, '件数', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (320, '销售对账单', 20, 20, '订单号码', 'forderno', 0, -1, 0, 0, '', 0, '订单号码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (321, '销售对账单', 21, 21, '送货地址', 'faddress', 0, -1, 0, 0, '', 0, '送货地址', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (322, '销售对账单', 22, 22, '客户编号', 'fcsbianma', 0, -1, 0, 0, '', 0, '客户编号', 0, 0);

-- Customer list and customer picker. The id comes first; the customer name is the fourth column,
-- where the picker takes the chosen name from.
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (401, 'picuslink', 1, 1, 'ID', 'FItemID', 0, -1, 0, 0, '', 0, 'ID', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (402, 'picuslink', 2, 2, '分组', 'fgroup', 60, 0, 0, 0, '', 0, '分组', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (403, 'picuslink', 3, 3, '客户编号', 'fbianma', 80, -1, 0, 0, '', 0, '客户编号', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (404, 'picuslink', 4, 4, '客户名称', 'FName', 180, -1, 0, 0, '', 0, '客户名称', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (405, 'picuslink', 5, 5, '联系人', 'flinker', 70, 0, 0, 0, '', 0, '联系人', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (406, 'picuslink', 6, 6, '电话', 'fphone', 100, -1, 0, 0, '', 0, '电话', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (407, 'picuslink', 7, 7, '联系电话', 'flinkerphone', 100, -1, 0, 0, '', 0, '联系电话', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (408, 'picuslink', 8, 8, '传真', 'ffax', 100, -1, 0, 0, '', 0, '传真', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (409, 'picuslink', 9, 9, '地址', 'faddress', 220, -1, 0, 0, '', 0, '地址', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (410, 'picuslink', 10, 10, '折扣率', 'FZHEKOU', 60, 1, 0, 0, '', 0, '折扣率', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (411, 'picuslink', 11, 11, '关联产品价格', 'FPRICESTYLE', 90, 0, 0, 0, '', 0, '关联产品价格', 0, 0);

-- Product list and product picker: id first, then description, name and specification in the
-- fourth to sixth columns. The link properties and the twenty extended properties are not listed
-- (fhide 1) but are offered in the grid settings: their captions label the product dialog fields.
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (501, 'cqproduct', 1, 1, '内码', 'FModelID', 0, -1, 0, 0, '', 0, '内码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (502, 'cqproduct', 2, 2, '产品编码', 'FBianma', 80, -1, 0, 0, '', 0, '产品编码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (503, 'cqproduct', 3, 3, '拼音码', 'FXINGHAOPYM', 70, -1, 0, 0, '', 0, '拼音码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (504, 'cqproduct', 4, 4, '产品描述', 'FName', 120, -1, 0, 0, '', 0, '产品描述', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (505, 'cqproduct', 5, 5, '产品名称', 'FXinghao', 150, -1, 0, 0, '', 0, '产品名称', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (506, 'cqproduct', 6, 6, '规格', 'FGuige', 110, -1, 0, 0, '', 0, '规格', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (507, 'cqproduct', 7, 7, '单位', 'FUnit', 50, 0, 0, 0, '', 0, '单位', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (508, 'cqproduct', 8, 8, '单位2', 'FUnit2', 50, 0, 0, 0, '', 0, '单位2', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (509, 'cqproduct', 9, 9, '条码', 'ftiaoma', 110, -1, 0, 0, '', 0, '条码', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (510, 'cqproduct', 10, 10, '单重', 'FWeight', 60, 1, 0, 0, '', 0, '单重', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (511, 'cqproduct', 11, 11, '件数', 'FJIANQTY', 50, 1, 0, 0, '', 0, '件数', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (512, 'cqproduct', 12, 12, '出厂价', 'FFactoryPrice', 70, 1, 0, 0, '', 0, '出厂价', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (513, 'cqproduct', 13, 13, '销售价1', 'FSalePrice1', 70, 1, 0, 0, '', 0, '销售价1', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (514, 'cqproduct', 14, 14, '销售价2', 'FSalePrice2', 70, 1, 0, 0, '', 0, '销售价2', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (515, 'cqproduct', 15, 15, '销售价3', 'FSalePrice3', 70, 1, 0, 0, '', 0, '销售价3', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (516, 'cqproduct', 16, 16, '销售价4', 'FSalePrice4', 70, 1, 0, 0, '', 0, '销售价4', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (517, 'cqproduct', 17, 17, '销售价5', 'FSalePrice5', 70, 1, 0, 0, '', 0, '销售价5', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (518, 'cqproduct', 18, 18, '成本价', 'FCBPrice', 70, 1, 0, 0, '', 0, '成本价', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (519, 'cqproduct', 19, 19, '提成率', 'FTCL', 60, 1, 0, 0, '', 0, '提成率', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (520, 'cqproduct', 20, 20, '关联属性1', 'FLinkProperty1', 80, -1, 0, 0, '', 0, '关联属性1', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (521, 'cqproduct', 21, 21, '关联属性2', 'FLinkProperty2', 80, -1, 0, 0, '', 0, '关联属性2', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (522, 'cqproduct', 22, 22, '关联属性3', 'FLinkProperty3', 80, -1, 0, 0, '', 0, '关联属性3', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (523, 'cqproduct', 23, 23, '关联属性4', 'FLinkProperty4', 80, -1, 0, 0, '', 0, '关联属性4', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (524, 'cqproduct', 24, 24, '关联属性5', 'FLinkProperty5', 80, -1, 0, 0, '', 0, '关联属性5', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (525, 'cqproduct', 25, 25, '备注1', 'FMemo1', 80, -1, 0, 0, '', 0, '备注1', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (526, 'cqproduct', 26, 26, '备注2', 'FMemo2', 80, -1, 0, 0, '', 0, '备注2', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (527, 'cqproduct', 27, 27, '备注3', 'FMemo3', 80, -1, 0, 0, '', 0, '备注3', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (528, 'cqproduct', 28, 28, '备注4', 'FMemo4', 80, -1, 0, 0, '', 0, '备注4', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (529, 'cqproduct', 29, 29, '备注5', 'FMemo5', 80, -1, 0, 0, '', 0, '备注5', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (530, 'cqproduct', 30, 30, '备注6', 'FMemo6', 80, -1, 0, 0, '', 0, '备注6', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (531, 'cqproduct', 31, 31, '备注7', 'FMemo7', 80, -1, 0, 0, '', 0, '备注7', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (532, 'cqproduct', 32, 32, '备注8', 'FMemo8', 80, -1, 0, 0, '', 0, '备注8', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (533, 'cqproduct', 33, 33, '备注9', 'FMemo9', 80, -1, 0, 0, '', 0, '备注9', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (534, 'cqproduct', 34, 34, '备注10', 'FMemo10', 80, -1, 0, 0, '', 0, '备注10', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (535, 'cqproduct', 35, 35, '备注11', 'FMemo11', 80, -1, 0, 0, '', 0, '备注11', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (536, 'cqproduct', 36, 36, '备注12', 'FMemo12', 80, -1, 0, 0, '', 0, '备注12', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (537, 'cqproduct', 37, 37, '备注13', 'FMemo13', 80, -1, 0, 0, '', 0, '备注13', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (538, 'cqproduct', 38, 38, '备注14', 'FMemo14', 80, -1, 0, 0, '', 0, '备注14', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (539, 'cqproduct', 39, 39, '备注15', 'FMemo15', 80, -1, 0, 0, '', 0, '备注15', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (540, 'cqproduct', 40, 40, '备注16', 'FMemo16', 80, -1, 0, 0, '', 0, '备注16', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (541, 'cqproduct', 41, 41, '备注17', 'FMemo17', 80, -1, 0, 0, '', 0, '备注17', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (542, 'cqproduct', 42, 42, '备注18', 'FMemo18', 80, -1, 0, 0, '', 0, '备注18', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (543, 'cqproduct', 43, 43, '备注19', 'FMemo19', 80, -1, 0, 0, '', 0, '备注19', 1, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (544, 'cqproduct', 44, 44, '备注20', 'FMemo20', 80, -1, 0, 0, '', 0, '备注20', 1, 0);

-- Staff list: id first, the name in the third column.
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (601, 'piperlink', 1, 1, 'ID', 'FItemID', 0, -1, 0, 0, '', 0, 'ID', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (602, 'piperlink', 2, 2, '部门', 'fdepartment', 80, 0, 0, 0, '', 0, '部门', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (603, 'piperlink', 3, 3, '姓名', 'FName', 80, -1, 0, 0, '', 0, '姓名', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (604, 'piperlink', 4, 4, '性别', 'fsex', 40, 0, 0, 0, '', 0, '性别', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (605, 'piperlink', 5, 5, '职位', 'fduty', 80, 0, 0, 0, '', 0, '职位', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (606, 'piperlink', 6, 6, '手机', 'fmobile', 100, -1, 0, 0, '', 0, '手机', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (607, 'piperlink', 7, 7, '办公电话', 'fofficephone', 100, -1, 0, 0, '', 0, '办公电话', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (608, 'piperlink', 8, 8, '住宅电话', 'ffamilyphone', 100, -1, 0, 0, '', 0, '住宅电话', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (609, 'piperlink', 9, 9, 'QQ', 'fqq', 90, -1, 0, 0, '', 0, 'QQ', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (610, 'piperlink', 10, 10, '邮件', 'femail', 150, -1, 0, 0, '', 0, '邮件', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide) VALUES (611, 'piperlink', 11, 11, '住址', 'faddress', 200, -1, 0, 0, '', 0, '住址', 0, 0);

-- Captions of the sale bill header fields, numbered as the window places them (11 is not used),
-- with the default font. ffieldname names the bill column the field edits.
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (701, '送货单表头文字', 1, 1, '送货单号:', 'fbillno', '送货单号:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (702, '送货单表头文字', 2, 2, '客户名称:', 'fcs', '客户名称:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (703, '送货单表头文字', 3, 3, '客户地址:', 'fcsaddress', '客户地址:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (704, '送货单表头文字', 4, 4, '客户电话:', 'fcsphone', '客户电话:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (705, '送货单表头文字', 5, 5, '联  系  人:', 'fcslinker', '联  系  人:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (706, '送货单表头文字', 6, 6, '自编单号:', 'fzbbillno', '自编单号:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (707, '送货单表头文字', 7, 7, '订单号码:', 'forderno', '订单号码:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (708, '送货单表头文字', 8, 8, '合同号码:', 'fcontractno', '合同号码:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (709, '送货单表头文字', 9, 9, '发票号码:', 'finvoiceno', '发票号码:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (710, '送货单表头文字', 10, 10, '送货日期:', 'FDate', '送货日期:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (711, '送货单表头文字', 12, 11, '单据备注:', 'fmemo', '单据备注:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (712, '送货单表头文字', 13, 12, '打印人员:', 'fdayin', '打印人员:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (713, '送货单表头文字', 14, 13, '客户传真:', 'fcsfax', '客户传真:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (714, '送货单表头文字', 15, 14, '制单人员:', 'fzhidan', '制单人员:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (715, '送货单表头文字', 16, 15, '付款方式:', 'fpaystyle', '付款方式:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (716, '送货单表头文字', 17, 16, '业  务  员:', 'fyewuyuan', '业  务  员:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (717, '送货单表头文字', 18, 17, '送货司机:', 'fsiji', '送货司机:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (718, '送货单表头文字', 19, 18, '送货地址:', 'faddress', '送货地址:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (719, '送货单表头文字', 20, 19, '车牌号码:', 'fchepai', '车牌号码:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (720, '送货单表头文字', 21, 20, '备注1:', 'FMemo2', '备注1:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (721, '送货单表头文字', 22, 21, '备注2:', 'FMemo3', '备注2:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (722, '送货单表头文字', 23, 22, '备注3:', 'FMemo4', '备注3:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (723, '送货单表头文字', 24, 23, '备注4:', 'FMemo5', '备注4:', 'Tahoma', '8', 'BLACK', '', 0, 0);
INSERT INTO picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, FSTR1, FFONTNAME, FFONTSIZE, FFONTCOLOR, FFONTSTYLE, fhide, fsethide) VALUES (724, '送货单表头文字', 25, 24, '联系电话:', 'fcslinkerphone', '联系电话:', 'Tahoma', '8', 'BLACK', '', 0, 0);

-- The own company: one row, filled in by the firm in the settings window. Left empty so that
-- no made-up name is ever printed on a delivery note.
INSERT INTO cqcompanyinfo (FItemID) VALUES (1);

-- One class each for customers, products and staff. Customers and products recorded from a saved
-- bill go into the first class; the last customer class and the last product top class cannot be
-- deleted.
INSERT INTO picuslink (FItemID, FParentID, FName, FHide, FIndex) VALUES (1, 0, '默认分类', 0, 1);
INSERT INTO cqproductclass (FClassID, FParentID, FName, FHide, FIndex) VALUES (1, 0, '默认分类', 0, 1);
INSERT INTO piperlink (FItemID, FParentID, FName, FHide, FIndex) VALUES (1, 0, '默认分类', 0, 1);

-- Units offered for products and bill lines.
INSERT INTO cqunit (FItemID, FName) VALUES (1, '个');
INSERT INTO cqunit (FItemID, FName) VALUES (2, '件');
INSERT INTO cqunit (FItemID, FName) VALUES (3, '只');
INSERT INTO cqunit (FItemID, FName) VALUES (4, '套');
INSERT INTO cqunit (FItemID, FName) VALUES (5, '台');
INSERT INTO cqunit (FItemID, FName) VALUES (6, '箱');
INSERT INTO cqunit (FItemID, FName) VALUES (7, '包');
INSERT INTO cqunit (FItemID, FName) VALUES (8, '袋');
INSERT INTO cqunit (FItemID, FName) VALUES (9, '瓶');
INSERT INTO cqunit (FItemID, FName) VALUES (10, '桶');
INSERT INTO cqunit (FItemID, FName) VALUES (11, '罐');
INSERT INTO cqunit (FItemID, FName) VALUES (12, '卷');
INSERT INTO cqunit (FItemID, FName) VALUES (13, '张');
INSERT INTO cqunit (FItemID, FName) VALUES (14, '本');
INSERT INTO cqunit (FItemID, FName) VALUES (15, '支');
INSERT INTO cqunit (FItemID, FName) VALUES (16, '把');
INSERT INTO cqunit (FItemID, FName) VALUES (17, '根');
INSERT INTO cqunit (FItemID, FName) VALUES (18, '条');
INSERT INTO cqunit (FItemID, FName) VALUES (19, '块');
INSERT INTO cqunit (FItemID, FName) VALUES (20, '片');
INSERT INTO cqunit (FItemID, FName) VALUES (21, '盒');
INSERT INTO cqunit (FItemID, FName) VALUES (22, '双');
INSERT INTO cqunit (FItemID, FName) VALUES (23, '对');
INSERT INTO cqunit (FItemID, FName) VALUES (24, '组');
INSERT INTO cqunit (FItemID, FName) VALUES (25, '批');
INSERT INTO cqunit (FItemID, FName) VALUES (26, '米');
INSERT INTO cqunit (FItemID, FName) VALUES (27, '千米');
INSERT INTO cqunit (FItemID, FName) VALUES (28, '平方米');
INSERT INTO cqunit (FItemID, FName) VALUES (29, '立方米');
INSERT INTO cqunit (FItemID, FName) VALUES (30, '克');
INSERT INTO cqunit (FItemID, FName) VALUES (31, '千克');
INSERT INTO cqunit (FItemID, FName) VALUES (32, '斤');
INSERT INTO cqunit (FItemID, FName) VALUES (33, '吨');
INSERT INTO cqunit (FItemID, FName) VALUES (34, '升');

-- Colours and packings offered for bill lines, and departments.
INSERT INTO cqcolor (FItemID, FName) VALUES (1, '白色');
INSERT INTO cqcolor (FItemID, FName) VALUES (2, '黑色');
INSERT INTO cqcolor (FItemID, FName) VALUES (3, '灰色');
INSERT INTO cqcolor (FItemID, FName) VALUES (4, '红色');
INSERT INTO cqcolor (FItemID, FName) VALUES (5, '黄色');
INSERT INTO cqcolor (FItemID, FName) VALUES (6, '蓝色');
INSERT INTO cqcolor (FItemID, FName) VALUES (7, '绿色');
INSERT INTO cqcolor (FItemID, FName) VALUES (8, '棕色');
INSERT INTO cqcolor (FItemID, FName) VALUES (9, '紫色');
INSERT INTO cqcolor (FItemID, FName) VALUES (10, '粉色');
INSERT INTO cqcolor (FItemID, FName) VALUES (11, '银色');
INSERT INTO cqcolor (FItemID, FName) VALUES (12, '金色');
INSERT INTO cqcolor (FItemID, FName) VALUES (13, '透明');
INSERT INTO cqpack (FItemID, FName) VALUES (1, '纸箱');
INSERT INTO cqpack (FItemID, FName) VALUES (2, '木箱');
INSERT INTO cqpack (FItemID, FName) VALUES (3, '木托盘');
INSERT INTO cqpack (FItemID, FName) VALUES (4, '编织袋');
INSERT INTO cqpack (FItemID, FName) VALUES (5, '塑料袋');
INSERT INTO cqpack (FItemID, FName) VALUES (6, '泡沫箱');
INSERT INTO cqpack (FItemID, FName) VALUES (7, '缠绕膜');
INSERT INTO cqpack (FItemID, FName) VALUES (8, '散装');
INSERT INTO cqdepartment (FItemID, FName) VALUES (1, '销售部');
INSERT INTO cqdepartment (FItemID, FName) VALUES (2, '仓储部');
INSERT INTO cqdepartment (FItemID, FName) VALUES (3, '生产部');
INSERT INTO cqdepartment (FItemID, FName) VALUES (4, '财务部');
INSERT INTO cqdepartment (FItemID, FName) VALUES (5, '行政部');

-- Hints shown in the status bar, numbered from 1.
INSERT INTO cqfriendhint (finterid, fhint) VALUES (1, '按F2开新送货单，按F3保存当前送货单。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (2, '按F7预览送货单，按F8直接打印送货单。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (3, '在表格的“拼音码”列输入产品名称的拼音首字母，可从下拉列表中快速选取产品。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (4, '点击“产品编码”单元格中的按钮可打开产品列表，双击产品即可加入送货单，可连续添加多个产品。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (5, '客户名称框可输入客户名称、编号、电话、地址或拼音的一部分来查找客户，双击可打开客户选择窗口。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (6, '单据列表可按日期范围和多个关键字（用空格分隔）查找送货单，不同状态的单据用不同颜色显示。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (7, '在系统设置中启用条码功能后，按F9将光标移到条码框，扫描条码即可添加产品。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (8, '在送货单表格中按回车键跳到下一格，在最后一格按回车会自动转到下一行。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (9, '建议定期使用“系统功能 - 数据备份”备份数据，也可在系统设置中设置退出时自动备份。');
INSERT INTO cqfriendhint (finterid, fhint) VALUES (10, '按F12可关闭当前窗口。');

-- Print texts: constant fields that every printed delivery note carries under these names.
INSERT INTO cqprintpara (FItemID, FName, FValue, FHide, FIndex) VALUES (1, '温馨提示', '收货时请当面清点核对，如有疑问请及时与我们联系，谢谢合作！', 0, 1);
INSERT INTO cqprintpara (FItemID, FName, FValue, FHide, FIndex) VALUES (2, '签收说明', '以上货物已当面验收无误。', 0, 2);
