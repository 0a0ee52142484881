-- 报表/report.mdb: the kinds of data a report can need.
CREATE TABLE DataSetType (id INTEGER PRIMARY KEY, mc TEXT COLLATE NOCASE);
INSERT INTO DataSetType (id, mc) VALUES (1, '封面'), (2, '工程量汇总表'), (3, '工程量计算式'), (4, '工程量计算式(含计算式)');
