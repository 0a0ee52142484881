-- Data/system.mdb: the default overview rows of a new project.
CREATE TABLE GCGK (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  mc TEXT COLLATE NOCASE,
  nr TEXT COLLATE NOCASE,
  blmc TEXT COLLATE NOCASE,
  bllx TEXT COLLATE NOCASE
);
INSERT INTO GCGK (mc, nr, blmc, bllx) VALUES
  ('工程名称', '', 'GCMC', '文本'),
  ('施工单位', '', 'BZDW', '选择'),
  ('编制人', '', 'BZR', '选择'),
  ('复核人', '', 'FHR', '选择'),
  ('建设单位', '', 'JSDW', '选择'),
  ('打印日期', '', 'DATE', '日期输入');
