#!/usr/bin/env python3
"""Writes one workbook per family of worksheet functions as flat ODF with formulas in the
spreadsheet's own A1 syntax, has LibreOffice (headless) calculate and save each as .xls, and
has Gnumeric recalculate that file into <family>_gnumeric.xls as a second opinion. Run from
this folder; needs libreoffice-calc and gnumeric. Prints the cells where the two programs
disagree."""
import html
import os
import subprocess
import sys
import tempfile

# The data every family's formulas read: rows 1-10 of columns A-F.
DATA = [
    # A numbers, B texts, C mixed kinds, D serial dates, E sorted keys, F lookup values
    [1, "apple", True, 1, 10, "v10"],
    [2.5, "Banana", False, 59, 20, "v20"],
    [-3, "cherry", "text", 60, 30, "v30"],
    [4, "a*b", 5, 61, 40, "v40"],
    [10, "\u0105b", None, 366, 50, "v50"],
    [0, "\u0141\u00f3d\u017a", "=1/0", 40000, 60, "v60"],
    [100, "", "=NA()", 46000, 70, "v70"],
    [7, "12", "12", 0.5, 80, "v80"],
    [7, "TRUE", 3.5, 45000.75, 90, "v90"],
    [1e10, " x  y ", -2, 2958465, 100, "v100"],
]

FAMILIES = {
    "math": [
        "SQRT(A5)", "SQRT(A3)", "SQRT(\"16\")", "SQRT(B1)", "ABS(A3)", "INT(-2.5)", "INT(2.5)", "TRUNC(-2.567,2)",
        "TRUNC(1234.5,-2)", "ROUNDUP(2.31,1)", "ROUNDUP(-2.31,1)", "ROUNDDOWN(2.39,1)", "ROUNDDOWN(-1234.5,-2)",
        "ROUND(2.675,2)", "ROUND(-2.5,0)", "ROUNDUP(0.1+0.2,1)", "CEILING(2.5,1)", "CEILING(-2.5,-2)",
        "CEILING(-2.5,2)", "CEILING(2.5,-2)", "CEILING(0.25,0.1)", "FLOOR(2.5,1)", "FLOOR(-2.5,-2)",
        "FLOOR(-2.5,2)", "FLOOR(2.5,0)", "FLOOR(0.3,0.1)", "EXP(1)", "LN(A7)", "LN(0)", "LOG(A7)", "LOG(8,2)",
        "LOG(8,1)", "LOG10(A10)", "PI()", "SIN(PI()/6)", "COS(0)", "TAN(1)", "ASIN(0.5)", "ASIN(2)", "ACOS(-1)",
        "ATAN(1)", "ATAN2(1,1)", "ATAN2(0,0)", "ATAN2(-1,-1)", "SINH(1)", "COSH(1)", "TANH(0.5)", "ASINH(1)",
        "ACOSH(2)", "ACOSH(0.5)", "ATANH(0.5)", "ATANH(1)", "RADIANS(180)", "DEGREES(PI())", "FACT(5)",
        "FACT(0)", "FACT(-1)", "FACT(5.9)", "FACT(170)", "COMBIN(10,3)", "COMBIN(3,10)", "COMBIN(50,25)",
        "PRODUCT(A1:A5)", "PRODUCT(A1:C5)", "PRODUCT(2,\"3\",TRUE)", "SUMSQ(A1:A4)", "SUMSQ(3,4)",
        "SUMPRODUCT(A1:A4,E1:E4)", "SUMPRODUCT(A1:A3,B1:B3)", "SUMPRODUCT(A1:A3,E1:E2)", "SUMIF(A1:A10,\">=7\")",
        "SUMIF(A1:A10,\"<>7\")", "SUMIF(B1:B10,\"a*\",A1:A10)", "SUMIF(B1:B10,\"<>apple\",A1:A10)",
        "SUMIF(A1:A10,7,E1:E10)", "SUMIF(B1:B10,\"banana\",E1:E10)", "SUMIF(B1:B10,\"?pple\",E1:E10)",
        "SUMIF(A1:A10,\">\"&A2,E1:E10)", "SUMIF(C1:C10,TRUE,E1:E10)", "MOD(-7,2)", "MOD(7,-2)", "MOD(5,0)",
        "POWER(2,10)", "POWER(-8,1/3)", "SIGN(-0.5)", "EVEN(1.5)", "EVEN(-1.5)", "EVEN(2)", "ODD(1.5)", "ODD(-2)",
        "ODD(0)", "MDETERM(E1:F1)", "MDETERM(A1:A1)", "SUMX2MY2(A1:A4,E1:E4)", "SUMX2PY2(A1:A4,E1:E4)",
        "SUMXMY2(A1:A4,E1:E4)", "ROMAN(1999)", "ROMAN(499,1)", "ROMAN(499,2)", "ROMAN(499,3)", "ROMAN(499,4)",
        "ROMAN(0)", "ROMAN(4000)", "SUBTOTAL(9,A1:A5)", "SUBTOTAL(1,A1:A5)", "SUBTOTAL(2,A1:C5)",
        "SUBTOTAL(3,A1:C5)", "SUBTOTAL(4,A1:A10)", "SUBTOTAL(7,A1:A5)", "SUBTOTAL(109,A1:A5)", "SUM(A1:A10)",
        "SUM(1,\"2\",TRUE)", "SUM(B1:C5)", "SUM(C1:C10)", "RAND()<1", "RAND()>=0", "SQRT(C6)", "SUM(A1,C7,C6)",
        "1/0", "A10*A10*A10*1E300", "SUMPRODUCT((A1:A5>2)*1)",
    ],
    "text": [
        "LEN(B1)", "LEN(A2)", "LEN(C1)", "LEN(B7)", "LEFT(B1,3)", "LEFT(B1)", "LEFT(B1,0)", "LEFT(B1,-1)",
        "RIGHT(B2,3)", "RIGHT(B2,10)", "MID(B3,2,3)", "MID(B3,10,2)", "MID(B3,0,2)", "UPPER(B5)", "LOWER(B6)",
        "PROPER(\"hello wORLD 2x\")", "PROPER(B6)", "TRIM(B10)", "CLEAN(\"a\"&CHAR(9)&\"b\")", "REPT(\"ab\",3)",
        "REPT(\"ab\",0)", "REPT(\"x\",-1)", "SUBSTITUTE(\"a-b-c\",\"-\",\"+\")", "SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)",
        "SUBSTITUTE(\"a-b-c\",\"\",\"+\")", "REPLACE(\"abcdef\",2,3,\"X\")", "REPLACE(\"abc\",5,1,\"X\")",
        "SEARCH(\"b\",B2)", "SEARCH(\"N*A\",B2)", "SEARCH(\"?a\",B2,3)", "SEARCH(\"z\",B2)", "SEARCH(\"~*\",B4)",
        "FIND(\"a\",B2)", "FIND(\"A\",B2)", "EXACT(B1,\"apple\")", "EXACT(B1,\"Apple\")", "CHAR(65)", "CHAR(0)",
        "CODE(\"A\")", "CODE(\"\")", "VALUE(\"12.5\")", "VALUE(B8)", "VALUE(\"abc\")", "VALUE(\"50%\")",
        "VALUE(\"1e3\")", "TEXT(1234.567,\"#,##0.00\")", "TEXT(0.25,\"0%\")", "TEXT(A4,\"0.000\")",
        "TEXT(D6,\"yyyy-mm-dd\")", "TEXT(-5,\"0;(0)\")", "TEXT(\"abc\",\"@\")", "TEXT(12,\"00000\")",
        "TEXT(1234.5,\"0.0E+00\")", "FIXED(1234.567,1)", "FIXED(1234.567,-2)", "FIXED(-0.5,0,TRUE)",
        "DOLLAR(12.5,1)", "T(B1)", "T(A1)", "T(C1)", "CONCATENATE(B1,A2,C1)", "B1&A4", "LEN(C6)",
        "UPPER(C7)", "EXACT(A2,\"2.5\")",
    ],
    "logical": [
        "IF(A1>0,\"pos\",\"neg\")", "IF(A3,1,2)", "IF(A6,1,2)", "IF(C6,1,2)", "IF(B1=\"APPLE\",1,0)",
        "AND(TRUE,A1>0)", "AND(C1:C2)", "OR(A6,C2)", "OR(C1:C5)", "NOT(A6)", "NOT(C1)", "TRUE()", "FALSE()",
        "AND(B1:B3)", "ISNUMBER(A1)", "ISNUMBER(B8)", "ISTEXT(B1)", "ISTEXT(A1)", "ISNONTEXT(A1)", "ISNONTEXT(C5)",
        "ISBLANK(C5)", "ISBLANK(B7)", "ISBLANK(\"\")", "ISLOGICAL(C1)", "ISLOGICAL(A1)", "ISERR(C6)", "ISERR(C7)",
        "ISERROR(C7)", "ISNA(C7)", "ISNA(C6)", "ISREF(A1)", "ISREF(1)", "N(A1)", "N(B1)", "N(C1)", "N(C6)",
        "TYPE(A1)", "TYPE(B1)", "TYPE(C1)", "TYPE(C6)", "TYPE(A1:A2)", "TYPE(C5)", "NA()", "ISERROR(1/0)",
        "IF(ISERROR(1/0),\"e\",\"ok\")", "AND(1,\"x\")", "OR(C3)",
    ],
    "lookup": [
        "VLOOKUP(30,E1:F10,2)", "VLOOKUP(35,E1:F10,2)", "VLOOKUP(5,E1:F10,2)", "VLOOKUP(1000,E1:F10,2)",
        "VLOOKUP(30,E1:F10,2,FALSE)", "VLOOKUP(35,E1:F10,2,FALSE)", "VLOOKUP(\"banana\",B1:E10,4,FALSE)",
        "VLOOKUP(\"b*\",B1:E10,4,FALSE)", "VLOOKUP(30,E1:F10,3)", "VLOOKUP(30,E1:F10,0)", "VLOOKUP(\"v50\",F1:F10,1,FALSE)",
        "HLOOKUP(\"Banana\",B1:B10,1,FALSE)", "HLOOKUP(10,E1:F3,2,FALSE)", "HLOOKUP(10,E1:F3,3)",
        "MATCH(40,E1:E10)", "MATCH(45,E1:E10,1)", "MATCH(40,E1:E10,0)", "MATCH(\"CHERRY\",B1:B10,0)",
        "MATCH(\"c*\",B1:B10,0)", "MATCH(5,E1:E10)", "MATCH(\"v70\",F1:F10,0)", "MATCH(4,A1:A4,0)",
        "INDEX(E1:F10,3,2)", "INDEX(E1:F10,3)", "INDEX(E1:E10,4)", "INDEX(E1:F1,2)", "INDEX(E1:F10,11,1)",
        "SUM(INDEX(E1:F10,0,1))", "SUM(INDEX(E1:F10,2,0))", "CHOOSE(2,\"a\",\"b\",\"c\")", "CHOOSE(4,\"a\",\"b\")",
        "SUM(CHOOSE(1,E1:E3,F1:F3))", "OFFSET(E1,2,1)", "SUM(OFFSET(E1,0,0,3,1))", "SUM(OFFSET(E5,-2,0,2))",
        "OFFSET(E1,-1,0)", "INDIRECT(\"E4\")", "INDIRECT(\"Sheet1!F2\")", "SUM(INDIRECT(\"E1:E3\"))",
        "INDIRECT(\"R2C5\",FALSE)", "INDIRECT(\"nonsense\")", "ADDRESS(2,3)", "ADDRESS(2,3,2)", "ADDRESS(2,3,3)",
        "ADDRESS(2,3,4)", "ADDRESS(2,3,1,FALSE)", "ADDRESS(2,3,4,FALSE)", "ADDRESS(2,3,1,TRUE,\"My Sheet\")",
        "ROWS(E1:F10)", "COLUMNS(E1:F10)", "ROWS(A1)", "ROW(E5)", "COLUMN(E5)", "LOOKUP(35,E1:E10,F1:F10)",
        "LOOKUP(\"v3\",F1:F3)", "AREAS(A1:B2)", "INDEX(A1:F10,MATCH(\"cherry\",B1:B10,0),5)",
        "VLOOKUP(C6,E1:F10,2)",
    ],
    "date": [
        "DATE(2026,12,14)", "DATE(1900,2,28)", "DATE(1900,3,1)", "DATE(2026,13,1)", "DATE(2026,1,0)",
        "DATE(99,1,1)", "DATE(2026,-1,15)", "DATE(10000,1,1)", "TIME(12,30,0)", "TIME(25,0,0)", "TIME(0,90,30)",
        "YEAR(D9)", "MONTH(D9)", "DAY(D9)", "YEAR(D5)", "MONTH(D4)", "DAY(D4)", "YEAR(D6)", "DAY(D5)",
        "WEEKDAY(D6)", "WEEKDAY(D6,2)", "WEEKDAY(D6,3)", "WEEKDAY(D4)", "WEEKDAY(D9,2)", "HOUR(D9)", "MINUTE(D9)",
        "SECOND(D9)", "HOUR(D8)", "HOUR(0.999999)", "MINUTE(\"13:45\")", "DATEVALUE(\"2026-12-14\")",
        "DATEVALUE(\"12/14/2026\")", "DATEVALUE(\"14-Dec-2026\")", "DATEVALUE(\"abc\")", "TIMEVALUE(\"13:45:30\")",
        "TIMEVALUE(\"1:45 PM\")", "TIMEVALUE(\"2026-12-14 06:00\")", "DAYS360(D6,D7)", "DAYS360(D6,D7,TRUE)",
        "DAYS360(DATE(2026,1,31),DATE(2026,3,31))", "DAYS360(DATE(2024,2,29),DATE(2024,3,31))", "YEAR(D10)",
        "YEAR(-1)", "TODAY()>40000", "NOW()>TODAY()-1", "DATE(2026,12,14)-DATE(2026,1,1)", "YEAR(\"2026-05-01\")",
        "MONTH(A10)",
    ],
    "statistics": [
        "COUNT(A1:C10)", "COUNT(1,\"2\",TRUE,\"x\")", "COUNTA(A1:C10)", "COUNTA(1,\"\",TRUE)", "COUNTBLANK(A1:C10)",
        "COUNTBLANK(B1:B10)", "COUNTIF(A1:A10,\">=7\")", "COUNTIF(B1:B10,\"a*\")", "COUNTIF(B1:B10,\"<>apple\")",
        "COUNTIF(A1:A10,7)", "COUNTIF(B1:B10,\"\")", "COUNTIF(C1:C10,TRUE)", "COUNTIF(B1:B10,\">b\")",
        "AVERAGE(A1:A10)", "AVERAGE(C1:C5)", "AVERAGE(1,\"2\",TRUE)", "AVERAGEA(C1:C5)", "MIN(A1:A10)", "MAX(A1:A10)",
        "MINA(C1:C5)", "MAXA(C1:C5)", "MIN(B1:B3)", "MEDIAN(A1:A10)", "MEDIAN(A1:A9)", "MODE(A1:A10)",
        "MODE(E1:E10)", "LARGE(A1:A10,2)", "LARGE(A1:A10,11)", "SMALL(A1:A10,3)", "RANK(7,A1:A10)",
        "RANK(7,A1:A10,1)", "RANK(8,A1:A10)", "VAR(A1:A9)", "VARP(A1:A9)", "STDEV(A1:A9)", "STDEVP(A1:A9)",
        "VARA(C1:C5)", "VARPA(C1:C5)", "STDEVA(C1:C5)", "STDEVPA(C1:C5)", "VAR(1)", "AVEDEV(A1:A9)",
        "DEVSQ(A1:A9)", "GEOMEAN(E1:E10)", "GEOMEAN(A1:A9)", "HARMEAN(E1:E10)", "KURT(A1:A9)", "SKEW(A1:A9)",
        "QUARTILE(A1:A9,1)", "QUARTILE(A1:A9,3)", "PERCENTILE(A1:A9,0.3)", "PERCENTRANK(A1:A9,7)",
        "PERCENTRANK(A1:A9,5)", "PERCENTRANK(A1:A9,5,2)", "TRIMMEAN(A1:A10,0.2)", "CORREL(A1:A9,E1:E9)",
        "PEARSON(A1:A9,E1:E9)", "COVAR(A1:A9,E1:E9)", "SLOPE(A1:A9,E1:E9)", "INTERCEPT(A1:A9,E1:E9)",
        "RSQ(A1:A9,E1:E9)", "STEYX(A1:A9,E1:E9)", "FORECAST(55,A1:A9,E1:E9)", "LINEST(A1:A9,E1:E9)",
        "TREND(A1:A9,E1:E9,E10)", "LOGEST(E1:E10,A1:A10)", "GROWTH(E1:E9,A1:A9,A10)", "FREQUENCY(A1:A10,E1:E3)",
        "STANDARDIZE(42,40,1.5)", "FISHER(0.75)", "FISHERINV(0.9729550745)", "GAMMALN(4.5)", "PERMUT(10,3)",
        "NORMDIST(42,40,1.5,TRUE)", "NORMDIST(42,40,1.5,FALSE)", "NORMSDIST(1.333333)", "NORMINV(0.908789,40,1.5)",
        "NORMSINV(0.908789)", "NORMSINV(0.001)", "LOGNORMDIST(4,3.5,1.2)", "LOGINV(0.039084,3.5,1.2)",
        "EXPONDIST(0.2,10,TRUE)", "EXPONDIST(0.2,10,FALSE)", "POISSON(2,5,FALSE)", "POISSON(2,5,TRUE)",
        "BINOMDIST(6,10,0.5,FALSE)", "BINOMDIST(6,10,0.5,TRUE)", "CRITBINOM(6,0.5,0.75)", "NEGBINOMDIST(10,5,0.25)",
        "HYPGEOMDIST(1,4,8,20)", "WEIBULL(105,20,100,TRUE)", "WEIBULL(105,20,100,FALSE)", "GAMMADIST(10,9,2,FALSE)",
        "GAMMADIST(10,9,2,TRUE)", "GAMMAINV(0.068094,9,2)", "BETADIST(2,8,10,1,3)", "BETAINV(0.685470581,8,10,1,3)",
        "CHIDIST(18.307,10)", "CHIINV(0.050001,10)", "CHITEST(A1:A4,E1:E4)", "TDIST(1.96,60,2)", "TDIST(1.96,60,1)",
        "TINV(0.054645,60)", "TTEST(A1:A9,E1:E9,2,1)", "TTEST(A1:A9,E1:E9,2,2)", "TTEST(A1:A9,E1:E9,1,3)",
        "FDIST(15.2069,6,4)", "FINV(0.01,6,4)", "FTEST(A1:A9,E1:E9)", "ZTEST(A1:A9,4)", "ZTEST(A1:A9,4,3)",
        "CONFIDENCE(0.05,2.5,50)", "PROB(E1:E4,{0.1,0.2,0.3,0.4},20,30)", "AVERAGE(C6:C7)", "MAX(C6,1)",
        "NORMSDIST(-40)", "CHIDIST(-1,2)",
    ],
    "financial": [
        "PMT(0.08/12,10,10000)", "PMT(0.08/12,10,10000,0,1)", "PMT(0,10,1000)", "PV(0.08/12,240,500)",
        "PV(0,10,100)", "PV(0.05,10,100,1000,1)", "FV(0.06/12,10,-200,-500,1)", "FV(0,10,-100)", "FV(0.05,10,-100)",
        "NPER(0.12/12,-100,-1000,10000,1)", "NPER(0,-100,1000)", "NPER(0.1,100,1000)", "RATE(48,-200,8000)",
        "RATE(4*12,-200,8000,0,0,0.01)", "RATE(10,-100,-1000)", "IPMT(0.1/12,1,36,8000)", "IPMT(0.1,3,3,8000)",
        "IPMT(0.1,2,3,8000,0,1)", "PPMT(0.1/12,1,24,2000)", "PPMT(0.08,10,10,200000)", "ISPMT(0.1/12,1,36,8000000)",
        "NPV(0.1,-10000,3000,4200,6800)", "NPV(0.08,A1:A5)", "IRR(E1:E2)", "IRR({-70000,12000,15000,18000,21000,26000})",
        "IRR({-70000,12000,15000},-0.1)", "MIRR({-120000,39000,30000,21000,37000,46000},0.1,0.12)",
        "SLN(30000,7500,10)", "SYD(30000,7500,10,1)", "SYD(30000,7500,10,10)", "DDB(2400,300,10*365,1)",
        "DDB(2400,300,120,1,2)", "DDB(2400,300,10,1,2)", "DDB(2400,300,10,10)", "DB(1000000,100000,6,1,7)",
        "DB(1000000,100000,6,2,7)", "DB(1000000,100000,6,7,7)", "VDB(2400,300,10*365,0,1)", "VDB(2400,300,10,0,0.875,1.5)",
        "VDB(2400,300,10,6,10)", "VDB(2400,300,10,0,10)", "VDB(2400,300,10,2,5,2,TRUE)", "DOLLAR(1234.567,2)",
        "PMT(0.1,0,100)",
    ],
    "database": [
        "DSUM(H20:L26,\"Profit\",M20:M21)", "DSUM(H20:L26,4,M20:N21)", "DAVERAGE(H20:L26,\"Yield\",M20:M21)",
        "DCOUNT(H20:L26,\"Age\",M20:N21)", "DCOUNTA(H20:L26,\"Profit\",M20:M22)", "DMAX(H20:L26,\"Profit\",M20:M22)",
        "DMIN(H20:L26,\"Profit\",M20:M21)", "DPRODUCT(H20:L26,\"Yield\",M20:N21)", "DSTDEV(H20:L26,\"Yield\",M20:M22)",
        "DSTDEVP(H20:L26,\"Yield\",M20:M22)", "DVAR(H20:L26,\"Yield\",M20:M22)", "DVARP(H20:L26,\"Yield\",M20:M22)",
        "DGET(H20:L26,\"Yield\",M24:M25)", "DGET(H20:L26,\"Yield\",M20:M21)", "DGET(H20:L26,\"Yield\",P20:P21)",
        "DSUM(H20:L26,\"Profit\",P20:P21)", "DCOUNT(H20:L26,\"Tree\",M20:M21)", "DSUM(H20:L26,\"Nothing\",M20:M21)",
        "DAVERAGE(H20:L26,3,P23:P24)",
    ],
}

# The database family's table and criteria (sheet cells, row numbers 1-based).
DATABASE_CELLS = {
    (20, "H"): "Tree", (20, "I"): "Height", (20, "J"): "Age", (20, "K"): "Yield", (20, "L"): "Profit",
    (21, "H"): "Apple", (21, "I"): 18, (21, "J"): 20, (21, "K"): 14, (21, "L"): 105,
    (22, "H"): "Pear", (22, "I"): 12, (22, "J"): 12, (22, "K"): 10, (22, "L"): 96,
    (23, "H"): "Cherry", (23, "I"): 13, (23, "J"): 14, (23, "K"): 9, (23, "L"): 105,
    (24, "H"): "Apple", (24, "I"): 14, (24, "J"): 15, (24, "K"): 10, (24, "L"): 75,
    (25, "H"): "Pear", (25, "I"): 9, (25, "J"): 8, (25, "K"): 8, (25, "L"): 76.8,
    (26, "H"): "Apple", (26, "I"): 8, (26, "J"): 9, (26, "K"): 6, (26, "L"): 45,
    (20, "M"): "Tree", (21, "M"): "Apple", (22, "M"): "Pear",
    (20, "N"): "Height", (21, "N"): ">10",
    (24, "M"): "Tree", (25, "M"): "Cherry",
    (20, "P"): "Tree", (21, "P"): "a*",
    (23, "P"): "Age", (24, "P"): "<=12",
}


def column_index(letters):
    n = 0
    for c in letters:
        n = n * 26 + ord(c) - 64
    return n


def cell_xml(value):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, bool):
        v = "true" if value else "false"
        return f'<table:table-cell office:value-type="boolean" office:boolean-value="{v}"/>'
    if isinstance(value, (int, float)):
        return f'<table:table-cell office:value-type="float" office:value="{value!r}"/>'
    if value.startswith("="):
        return f'<table:table-cell table:formula="msoxl:{html.escape(value)}"/>'
    return (f'<table:table-cell office:value-type="string"><text:p>{html.escape(value)}</text:p>'
            "</table:table-cell>")


def workbook(family, formulas):
    grid = {}
    for r, row in enumerate(DATA, 1):
        for c, value in enumerate(row, 1):
            grid[(r, c)] = value
    if family == "database":
        for (r, letters), value in DATABASE_CELLS.items():
            grid[(r, column_index(letters))] = value
    # The formulas go down column R, one per row.
    for i, formula in enumerate(formulas, 1):
        grid[(i, 18)] = "=" + formula
    rows = max(r for r, _ in grid)
    body = []
    for r in range(1, rows + 1):
        cells = [cell_xml(grid.get((r, c))) for c in range(1, 19)]
        body.append("<table:table-row>" + "".join(cells) + "</table:table-row>")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:msoxl="http://schemas.microsoft.com/office/excel/formula" office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n'
            '<office:body><office:spreadsheet>'
            # Comparisons ignore case and criteria use wildcards, as in the .xls files the grid reads.
            '<table:calculation-settings table:case-sensitive="false" '
            'table:search-criteria-must-apply-to-whole-cell="true" table:use-wildcards="true" '
            'table:use-regular-expressions="false"/>'
            '<table:table table:name="Sheet1">\n'
            + "\n".join(body) +
            "\n</table:table></office:spreadsheet></office:body></office:document>\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as tmp:
        for family, formulas in FAMILIES.items():
            source = os.path.join(tmp, f"{family}.fods")
            with open(source, "w", encoding="utf-8") as f:
                f.write(workbook(family, formulas))
            subprocess.run(["soffice", "--headless", "--convert-to", "xls", "--outdir", here, source],
                           check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, LANG="en_US.UTF-8"))
            subprocess.run(["ssconvert", "--recalc", os.path.join(here, f"{family}.xls"),
                            os.path.join(here, f"{family}_gnumeric.xls")], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for name in (f"{family}.xls", f"{family}_gnumeric.xls"):
                csv = os.path.join(tmp, name + ".csv")
                subprocess.run(["ssconvert", os.path.join(here, name), csv], check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            lo = open(os.path.join(tmp, f"{family}.xls.csv")).read().splitlines()
            gn = open(os.path.join(tmp, f"{family}_gnumeric.xls.csv")).read().splitlines()
            for i, formula in enumerate(formulas):
                a = lo[i].split(",")[-1] if i < len(lo) else ""
                b = gn[i].split(",")[-1] if i < len(gn) else ""
                if a != b:
                    print(f"{family} R{i + 1} {formula}: LibreOffice {a} Gnumeric {b}")


if __name__ == "__main__":
    sys.exit(main())
