<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>KeyLoom</source>
        <translation>KeyLoom</translation>
    </message>
    <message>
        <source>Select Macro</source>
        <translation>Select Macro</translation>
    </message>
    <message>
        <source>Edit MacroName</source>
        <translation>Edit MacroName</translation>
    </message>
    <message>
        <source>Record delay</source>
        <translation>Record delay</translation>
    </message>
    <message>
        <source>Default delay</source>
        <translation>Default delay</translation>
    </message>
    <message>
        <source>No delay</source>
        <translation>No delay</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Cycles</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>times</source>
        <translation>times</translation>
    </message>
    <message>
        <source>Perform equipment any key press stop</source>
        <translation>Perform any key press stop</translation>
    </message>
    <message>
        <source>Stop when the key up</source>
        <translation>Stop when the key up</translation>
    </message>
    <message>
        <source>WarningBox</source>
        <translation>WarningBox</translation>
    </message>
    <message>
        <source>You want delete the Macro?</source>
        <translation>You want delete the Macro?</translation>
    </message>
    <message>
        <source>startRecord</source>
        <translation>StartRecord</translation>
    </message>
    <message>
        <source>stopRecord</source>
        <translation>StopRecord</translation>
    </message>
</context>
<context>
    <name>TreeDelegate</name>
    <message>
        <source>LeftButtonDown</source>
        <translation>Left Button Down</translation>
    </message>
    <message>
        <source>LeftButtonUp</source>
        <translation>Left Button Up</translation>
    </message>
    <message>
        <source>RightButtonDown</source>
        <translation>Right Button Down</translation>
    </message>
    <message>
        <source>RightButtonUp</source>
        <translation>Right Button Up</translation>
    </message>
</context>
</TS>
