<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>WebPage</name>
    <message>
        <source>正在加载计算引擎…</source>
        <translation>Loading the engine…</translation>
    </message>
    <message>
        <source>无法加载计算引擎：%1</source>
        <translation>Cannot load the engine: %1</translation>
    </message>
    <message>
        <source>计算引擎停止了：%1</source>
        <translation>The engine stopped: %1</translation>
    </message>
    <message>
        <source>正在计算…</source>
        <translation>Working…</translation>
    </message>
    <message>
        <source>内置起始图像</source>
        <translation>Built-in start pictures</translation>
    </message>
    <message>
        <source>从内置起始图像重新开始？撤销历史和会话记录将被清空。</source>
        <translation>Start again from the built-in start pictures? The undo history and the session record will be emptied.</translation>
    </message>
    <message>
        <source>重新开始</source>
        <translation>Start again</translation>
    </message>
    <message>
        <source>分享为链接</source>
        <translation>Share as link</translation>
    </message>
    <message>
        <source>链接已写入地址栏，也已复制到剪贴板。打开它会重放当前的各个步骤。</source>
        <translation>The link is in the address bar and has been copied to the clipboard. Opening it replays the present steps.</translation>
    </message>
    <message>
        <source>链接中的脚本已损坏，无法读取（%1）。页面保持原样。</source>
        <translation>The link's script is damaged and cannot be read (%1). The page is as it was.</translation>
    </message>
    <message>
        <source>重放链接中的步骤，需要从内置起始图像重新开始，撤销历史和会话记录将被清空。是否重放？</source>
        <translation>Replaying the link's steps starts again from the built-in start pictures and empties the undo history and the session record. Replay them?</translation>
    </message>
    <message>
        <source>重放</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>这个链接的步骤要打开“%1”。请选择这个图像文件。</source>
        <translation>The link's steps open “%1”. Please choose that picture file.</translation>
    </message>
    <message>
        <source>脚本要打开“%1”。请选择这个图像文件。</source>
        <translation>The script opens “%1”. Please choose that picture file.</translation>
    </message>
    <message>
        <source>选择文件…</source>
        <translation>Choose file…</translation>
    </message>
    <message>
        <source>分享的链接</source>
        <translation>shared link</translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>脚本写出的文件</source>
        <translation>Files the script wrote</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>双击一行，回到那一步之后的状态。</source>
        <translation>Double-click a line to go back or forward to the state after its step.</translation>
    </message>
    <message>
        <source>WebAssembly 版</source>
        <translation>WebAssembly edition</translation>
    </message>
    <message>
        <source>无法打开“%1”：%2</source>
        <translation>Cannot open &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法保存“%1”：%2</source>
        <translation>Cannot save &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>不是本程序能读取的图像文件</source>
        <translation>it is not a picture file the workbench can read</translation>
    </message>
    <message>
        <source>文件在 %1 图像完整之前就结束了</source>
        <translation>the file ends before the %1 picture does</translation>
    </message>
    <message>
        <source>无法解码这个 %1 图像（%2）</source>
        <translation>the %1 picture cannot be decoded (%2)</translation>
    </message>
    <message>
        <source>图像是空的</source>
        <translation>the picture is empty</translation>
    </message>
    <message>
        <source>要保存的图像是空的（%1 x %2 像素）</source>
        <translation>the picture to save is empty (%1 x %2 pixels)</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>计算过程</source>
        <translation>How was this computed</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>复制为文本</source>
        <translation>Copy as text</translation>
    </message>
    <message>
        <source>已复制</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>像素 (%1, %2)</source>
        <translation>pixel (%1, %2)</translation>
    </message>
    <message>
        <source>频谱项 (%1, %2)</source>
        <translation>entry (%1, %2)</translation>
    </message>
    <message>
        <source>公式：%1</source>
        <translation>Formula: %1</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>平移 / 读数</source>
        <translation>Pan / readout</translation>
    </message>
    <message>
        <source>直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>椭圆</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>在任一窗格中拖动，画出直线、矩形或椭圆；各窗格在相同的图像位置显示它</source>
        <translation>Drag in any pane to draw a line, a rectangle or an ellipse; every pane shows it at the same place of the picture</translation>
    </message>
    <message>
        <source>清除选区</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>直线 (%1, %2) – (%3, %4)</source>
        <translation>Line (%1, %2) – (%3, %4)</translation>
    </message>
    <message>
        <source>矩形 (%1, %2) %3 × %4</source>
        <translation>Rectangle (%1, %2) %3 × %4</translation>
    </message>
    <message>
        <source>椭圆 (%1, %2) %3 × %4</source>
        <translation>Ellipse (%1, %2) %3 × %4</translation>
    </message>
    <message>
        <source>请先在对比视图中用矩形工具选出要保留的区域。</source>
        <translation>First select the part to keep with the rectangle tool in the compare view.</translation>
    </message>
    <message>
        <source>裁剪为原图</source>
        <translation>Crop to source</translation>
    </message>
    <message>
        <source>矩形选区在原图中的部分成为新的原图（可撤销）</source>
        <translation>The part of the source inside the rectangle becomes the new source (can be undone)</translation>
    </message>
    <message>
        <source>总体</source>
        <translation>overall</translation>
    </message>
    <message>
        <source>结果相对原图：MSE、PSNR（峰值 255）和 SSIM（11 × 11 高斯窗，σ = 1.5）；两图大小不同时不计算，SSIM 需要至少 11 × 11 像素</source>
        <translation>The result against the source: MSE, PSNR (peak 255) and SSIM (11 x 11 Gaussian window, σ = 1.5); not computed for pictures of different sizes, and SSIM needs at least 11 x 11 pixels</translation>
    </message>
    <message>
        <source>自定义卷积</source>
        <translation>Custom convolution</translation>
    </message>
    <message>
        <source>自定义卷积…</source>
        <translation>Custom convolution…</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>行数</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>列数</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>除数</source>
        <translation>Divisor</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>边界</source>
        <translation>Border</translation>
    </message>
    <message>
        <source>（自定义）</source>
        <translation>(custom)</translation>
    </message>
    <message>
        <source>掩模工具</source>
        <translation>Mask tool</translation>
    </message>
    <message>
        <source>无（读数）</source>
        <translation>none (readout)</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>circle</translation>
    </message>
    <message>
        <source>圆环</source>
        <translation>ring</translation>
    </message>
    <message>
        <source>画笔</source>
        <translation>brush</translation>
    </message>
    <message>
        <source>在居中显示的频谱上拖动：圆和圆环从中心拖到半径，矩形从一角拖到对角，画笔沿笔画拖动</source>
        <translation>Drag on the centred spectrum: circles and rings from the centre out to the radius, rectangles from one corner to the other, the brush along its stroke</translation>
    </message>
    <message>
        <source>去除</source>
        <translation>remove</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>keep</translation>
    </message>
    <message>
        <source>对称（共轭位置同样处理）</source>
        <translation>Symmetric (the conjugate entries too)</translation>
    </message>
    <message>
        <source>软边阶数 n（0 为硬边）</source>
        <translation>Soft edge order n (0: hard)</translation>
    </message>
    <message>
        <source>画笔半径</source>
        <translation>Brush radius</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>全部清除</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>测量</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>原图</source>
        <translation>source</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>result</translation>
    </message>
    <message>
        <source>保存 CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>保存 PNG…</source>
        <translation>Save PNG…</translation>
    </message>
    <message>
        <source>剖面图</source>
        <translation>Line profile</translation>
    </message>
    <message>
        <source>沿较长的轴每走一个像素取一个样本，取最近的像素（位置四舍五入，.5 远离零），两端都包含。</source>
        <translation>One sample per pixel step along the longer axis, each the nearest pixel (positions rounded, .5 away from zero), both ends included.</translation>
    </message>
    <message>
        <source>(%1, %2) – (%3, %4)，%5 个样本</source>
        <translation>(%1, %2) – (%3, %4), %5 samples</translation>
    </message>
    <message>
        <source>样本</source>
        <translation>sample</translation>
    </message>
    <message>
        <source>样本 —</source>
        <translation>sample —</translation>
    </message>
    <message>
        <source>样本 %1：(%2, %3)  红 %4  绿 %5  蓝 %6</source>
        <translation>sample %1: (%2, %3)  red %4  green %5  blue %6</translation>
    </message>
    <message>
        <source>区域统计</source>
        <translation>Region statistics</translation>
    </message>
    <message>
        <source>%1 (%2, %3) %4 × %5</source>
        <translation>%1 (%2, %3) %4 × %5</translation>
    </message>
    <message>
        <source>像素数</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>均值</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>标准差</source>
        <translation>std. deviation</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>maximum</translation>
    </message>
    <message>
        <source>中位数</source>
        <translation>median</translation>
    </message>
    <message>
        <source>区域直方图</source>
        <translation>Histogram of the region</translation>
    </message>
    <message>
        <source>周期干扰演示图（陷波实验）</source>
        <translation>Periodic interference demo (notch lab)</translation>
    </message>
</context>
</TS>
