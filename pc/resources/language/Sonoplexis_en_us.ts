<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_us">
<context>
    <name>Sonoplexis</name>
    <message>
        <source>Untitled</source>
        <translation>Untitled</translation>
    </message>
</context>
</TS>
