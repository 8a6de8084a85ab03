<?php
// index.php - serves the greeting page.

$name = $_GET['name'] ?? 'world';

/* Escape before printing: the name comes from the query string. */
$safe = htmlspecialchars($name, ENT_QUOTES);
?>
<!DOCTYPE html>
<p id="greeting">Hello, <?= $safe ?>!</p>
<script src="app.js"></script>
