#!/usr/bin/env python3
# Fills the plan module's catalogues from one table (run after lupdate):
#   python3 translations/fill.py translations
import sys
import xml.etree.ElementTree as ET

T = {
    "0或空表示不提示": ("0或空表示不提示", "0 or empty: no notice"),
    "Form": ("Form", "Form"),
    "TextLabel": ("TextLabel", "TextLabel"),
    "日": ("日", "Sun"), "一": ("一", "Mon"), "二": ("二", "Tue"), "三": ("三", "Wed"),
    "四": ("四", "Thu"), "五": ("五", "Fri"), "六": ("六", "Sat"),
    "切换风格": ("切換風格", "Switch style"),
    "删除计划": ("刪除計劃", "Delete plan"),
    "取消": ("取消", "Cancel"),
    "总计划达成率": ("總計劃達成率", "Total plan achievement"),
    "恢复布局": ("恢復佈局", "Restore layout"),
    "提示": ("提示", "Notice"),
    "提示百分比": ("提示百分比", "Notify at %"),
    "搜索设备": ("搜索設備", "Search machines"),
    "文件": ("文件", "File"),
    "文件、设备": ("文件、設備", "File, machine"),
    "文件不能为空": ("文件不能為空", "The file must not be empty"),
    "文件名称": ("文件名稱", "File name"),
    "文件计划达成率": ("文件計劃達成率", "Achievement per file"),
    "文件：": ("文件：", "File:"),
    "新增计划": ("新增計劃", "New plan"),
    "日计划表格": ("日計劃表格", "Plans of the day"),
    "是否要删除?": ("是否要刪除?", "Delete this plan?"),
    "百分比": ("百分比", "Percent"),
    "确定": ("確定", "OK"),
    "筛选设置": ("篩選設置", "Grouping"),
    "编辑计划": ("編輯計劃", "Edit plan"),
    "计划总数不能设置为0": ("計劃總數不能設置為0", "The plan total must not be 0"),
    "计划数量": ("計劃數量", "Planned count"),
    "计划数量不匹配，请全部设置，并等于计划总数": ("計劃數量不匹配，請全部設置，並等於計劃總數",
        "The counts do not match: set every machine so that they add up to the total"),
    "计划数：": ("計劃數：", "Total:"),
    "计划表": ("計劃表", "Plan table"),
    "计划设置": ("計劃設置", "Plans"),
    "设备": ("設備", "Machine"),
    "设备、文件": ("設備、文件", "Machine, file"),
    "设备名称": ("設備名稱", "Machine name"),
    "设备计划": ("設備計劃", "Machine plans"),
    "设备计划达成率": ("設備計劃達成率", "Achievement per machine"),
    "设置提示百分比:": ("設置提示百分比:", "Notify at %:"),
    "设置背景颜色": ("設置背景顏色", "Set colour"),
    "背景颜色保存失败。": ("背景顏色保存失敗。", "The background colour could not be saved."),
    "请选择要删除的计划。": ("請選擇要刪除的計劃。", "Select the plan to delete."),
    "请选择要编辑的计划。": ("請選擇要編輯的計劃。", "Select the plan to edit."),
    "进度": ("進度", "Progress"),
    "隐藏": ("隱藏", "Hide"),
    "设备：%1\n文件:%2(%3/%4)%5%": ("設備：%1\n文件:%2(%3/%4)%5%", "Machine: %1\nFile: %2 (%3/%4) %5%"),
    "选择颜色": ("選擇顏色", "Choose colour"),
    "基本颜色": ("基本顏色", "Basic colours"),
    "自定义颜色": ("自定義顏色", "Custom colours"),
    "添加到自定义颜色": ("添加到自定義顏色", "Add to custom colours"),
    "当前颜色": ("當前顏色", "Old"),
    "新的颜色": ("新的顏色", "New"),
    "色调(H):": ("色調(H):", "Hue:"),
    "饱和度(S):": ("飽和度(S):", "Sat.:"),
    "亮度(V):": ("亮度(V):", "Value:"),
    "蓝(B):": ("藍(B):", "Blue:"),
    "绿(G):": ("綠(G):", "Green:"),
    "红(R):": ("紅(R):", "Red:"),
    "设置子项颜色": ("設置子項顏色", "Item colours"),
}

folder = sys.argv[1]
for lang, col in (("chs", None), ("cht", 0), ("en", 1)):
    path = f"{folder}/plan_{lang}.ts"
    tree = ET.parse(path)
    root = tree.getroot()
    root.set("language", {"chs": "zh_CN", "cht": "zh_TW", "en": "en"}[lang])
    missing = []
    for msg in root.iter("message"):
        src = msg.find("source").text
        tr = msg.find("translation")
        if src not in T:
            missing.append(src)
            continue
        tr.text = src if col is None else T[src][col]
        tr.attrib.pop("type", None)
    tree.write(path, encoding="utf-8", xml_declaration=True)
    if missing:
        print(lang, "missing:", missing)
