<?php $t = "Shop"; $rows = array(1, 2); ?>
<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title><?php echo $t; ?></title>
<?php include "head.inc"; ?>
</head>
<body class="<?= $bodyClass ?>">
<h1>Welcome to the <?php echo htmlspecialchars($t); ?></h1>
<p>Paragraph to edit.</p>
<table border="1">
<tr><th>Item</th><th>Price</th></tr>
<?php foreach ($rows as $r) { ?>
<tr><td><a href="item.php?id=<?= $r ?>">Item <?= $r ?></a></td><td><?php echo price($r); ?></td></tr>
<?php } ?>
</table>
<p>Served at <% Response.Write("x") %> today.</p>
</body>
</html>
