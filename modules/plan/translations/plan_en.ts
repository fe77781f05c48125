<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>ZVPlanPage</name>
    <message>
        <source>设备计划</source>
        <translation>Machine plans</translation>
    </message>
</context>
<context>
    <name>ZVPlanTable</name>
    <message>
        <source>计划表</source>
        <translation>Plan table</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVBasicColorArea</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVCalendarWidget</name>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVColorSelectDlg</name>
    <message>
        <source>选择颜色</source>
        <translation>Choose colour</translation>
    </message>
    <message>
        <source>基本颜色</source>
        <translation>Basic colours</translation>
    </message>
    <message>
        <source>自定义颜色</source>
        <translation>Custom colours</translation>
    </message>
    <message>
        <source>添加到自定义颜色</source>
        <translation>Add to custom colours</translation>
    </message>
    <message>
        <source>当前颜色</source>
        <translation>Old</translation>
    </message>
    <message>
        <source>新的颜色</source>
        <translation>New</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>色调(H):</source>
        <translation>Hue:</translation>
    </message>
    <message>
        <source>饱和度(S):</source>
        <translation>Sat.:</translation>
    </message>
    <message>
        <source>亮度(V):</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>蓝(B):</source>
        <translation>Blue:</translation>
    </message>
    <message>
        <source>绿(G):</source>
        <translation>Green:</translation>
    </message>
    <message>
        <source>红(R):</source>
        <translation>Red:</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVCustomColorArea</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVDockTitleBar</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVEditPlanDlg</name>
    <message>
        <source>编辑计划</source>
        <translation>Edit plan</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Machine name</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>计划数量</source>
        <translation>Planned count</translation>
    </message>
    <message>
        <source>提示百分比</source>
        <translation>Notify at %</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVItemSetDlg</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设置子项颜色</source>
        <translation>Item colours</translation>
    </message>
    <message>
        <source>选择颜色</source>
        <translation>Choose colour</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVPlanPage</name>
    <message>
        <source>设备计划</source>
        <translation>Machine plans</translation>
    </message>
    <message>
        <source>总计划达成率</source>
        <translation>Total plan achievement</translation>
    </message>
    <message>
        <source>日计划表格</source>
        <translation>Plans of the day</translation>
    </message>
    <message>
        <source>设备计划达成率</source>
        <translation>Achievement per machine</translation>
    </message>
    <message>
        <source>文件计划达成率</source>
        <translation>Achievement per file</translation>
    </message>
    <message>
        <source>设备：%1
文件:%2(%3/%4)%5%</source>
        <translation>Machine: %1
File: %2 (%3/%4) %5%</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>恢复布局</source>
        <translation>Restore layout</translation>
    </message>
    <message>
        <source>设置背景颜色</source>
        <translation>Set colour</translation>
    </message>
    <message>
        <source>筛选设置</source>
        <translation>Grouping</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>设备、文件</source>
        <translation>Machine, file</translation>
    </message>
    <message>
        <source>文件、设备</source>
        <translation>File, machine</translation>
    </message>
    <message>
        <source>计划设置</source>
        <translation>Plans</translation>
    </message>
    <message>
        <source>新增计划</source>
        <translation>New plan</translation>
    </message>
    <message>
        <source>编辑计划</source>
        <translation>Edit plan</translation>
    </message>
    <message>
        <source>删除计划</source>
        <translation>Delete plan</translation>
    </message>
    <message>
        <source>切换风格</source>
        <translation>Switch style</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请选择要编辑的计划。</source>
        <translation>Select the plan to edit.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请选择要删除的计划。</source>
        <translation>Select the plan to delete.</translation>
    </message>
    <message>
        <source>是否要删除?</source>
        <translation>Delete this plan?</translation>
    </message>
    <message>
        <source>背景颜色保存失败。</source>
        <translation>The background colour could not be saved.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVPlanTable</name>
    <message>
        <source>计划表</source>
        <translation>Plan table</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVPlanTableModel</name>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>百分比</source>
        <translation>Percent</translation>
    </message>
</context>
<context>
    <name>zvplan::ZVSetPlanDlg</name>
    <message>
        <source>新增计划</source>
        <translation>New plan</translation>
    </message>
    <message>
        <source>文件：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>计划数：</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>设置提示百分比:</source>
        <translation>Notify at %:</translation>
    </message>
    <message>
        <source>0或空表示不提示</source>
        <translation>0 or empty: no notice</translation>
    </message>
    <message>
        <source>搜索设备</source>
        <translation>Search machines</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>文件不能为空</source>
        <translation>The file must not be empty</translation>
    </message>
    <message>
        <source>计划总数不能设置为0</source>
        <translation>The plan total must not be 0</translation>
    </message>
    <message>
        <source>计划数量不匹配，请全部设置，并等于计划总数</source>
        <translation>The counts do not match: set every machine so that they add up to the total</translation>
    </message>
</context>
</TS>