<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>PageEngine</name>
    <message>
        <source>The page engine cannot be loaded:</source>
        <translation>Модуль просмотра страниц не загружается:</translation>
    </message>
</context>
</TS>
