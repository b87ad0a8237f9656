<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>KeyLoom</source>
        <translation>KeyLoom</translation>
    </message>
    <message>
        <source>Select Macro</source>
        <translation>选择宏</translation>
    </message>
    <message>
        <source>Edit MacroName</source>
        <translation>编辑宏名称</translation>
    </message>
    <message>
        <source>Record delay</source>
        <translation>录制延迟</translation>
    </message>
    <message>
        <source>Default delay</source>
        <translation>默认延迟</translation>
    </message>
    <message>
        <source>No delay</source>
        <translation>无延迟</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>Cycles</source>
        <translation>循环次数</translation>
    </message>
    <message>
        <source>times</source>
        <translation>次</translation>
    </message>
    <message>
        <source>Perform equipment any key press stop</source>
        <translation>执行设备任意键按下停止</translation>
    </message>
    <message>
        <source>Stop when the key up</source>
        <translation>该键松开停止</translation>
    </message>
    <message>
        <source>WarningBox</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>You want delete the Macro?</source>
        <translation>你想删除该宏吗？</translation>
    </message>
    <message>
        <source>startRecord</source>
        <translation>开始录制</translation>
    </message>
    <message>
        <source>stopRecord</source>
        <translation>停止录制</translation>
    </message>
</context>
<context>
    <name>TreeDelegate</name>
    <message>
        <source>LeftButtonDown</source>
        <translation>鼠标左键按下</translation>
    </message>
    <message>
        <source>LeftButtonUp</source>
        <translation>鼠标左键弹起</translation>
    </message>
    <message>
        <source>RightButtonDown</source>
        <translation>鼠标右键按下</translation>
    </message>
    <message>
        <source>RightButtonUp</source>
        <translation>鼠标右键弹起</translation>
    </message>
</context>
</TS>
