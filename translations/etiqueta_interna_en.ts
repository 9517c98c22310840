<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>EtiquetaZPL</name>
    <message>
        <source>Layout Etiqueta (%1) não localizado. Por favor verifique.</source>
        <translation>Label layout (%1) not found. Please check.</translation>
    </message>
    <message>
        <source>O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.</source>
        <translation>The SQL statement field of label layout (%1) is empty. Please check.</translation>
    </message>
    <message>
        <source>O campo Código ZPL %1 do Layout Etiqueta (%2) está vazio. Por favor verifique.</source>
        <translation>The ZPL code %1 field of label layout (%2) is empty. Please check.</translation>
    </message>
    <message>
        <source>Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de Impressão</source>
        <translation>Parameter (%1) in the SQL of label layout (%2) is not provided for by the printing routine</translation>
    </message>
    <message>
        <source>Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3</source>
        <translation>Attention: problems with parameter %1, value %2, data type %3</translation>
    </message>
    <message>
        <source>A etiqueta preenchida passou de %1 MB. Verifique o Layout de Etiqueta e os dados da etiqueta.</source>
        <translation>The filled label exceeded %1 MB. Check the label layout and the label&apos;s data.</translation>
    </message>
</context>
<context>
    <name>FormatacaoLayout</name>
    <message>
        <source>Erro ao formatar campo do arquivo!
Verifique Lay-Out de Exportação : %1

%2</source>
        <translation>Error formatting a field of the file!
Check export layout: %1

%2</translation>
    </message>
</context>
<context>
    <name>GeraEtiquetaProducao</name>
    <message>
        <source>Problemas ao gerar Etiqueta Testeira! 
%1</source>
        <translation>Problems generating the box label! 
%1</translation>
    </message>
    <message>
        <source>Verifique a existência do Layout Informado(%1)!</source>
        <translation>Check that the given layout (%1) exists!</translation>
    </message>
    <message>
        <source>O arquivo %1 já existe!</source>
        <translation>The file %1 already exists!</translation>
    </message>
    <message>
        <source>O Layout Informado(%1) encontra-se inativo! Por favor, verifique!</source>
        <translation>The given layout (%1) is inactive! Please check!</translation>
    </message>
    <message>
        <source>Layout inativo.</source>
        <translation>Inactive layout.</translation>
    </message>
    <message>
        <source>Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3</source>
        <translation>Label not printed, weigh again. Layout (%1)! Parameters: %2Total parameters: %3</translation>
    </message>
    <message>
        <source>Não foi possível criar o arquivo %1: %2</source>
        <translation>Could not create the file %1: %2</translation>
    </message>
    <message>
        <source>Erro ao gravar o arquivo %1: %2</source>
        <translation>Error writing the file %1: %2</translation>
    </message>
    <message>
        <source>Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !
%1 - %2!

%3</source>
        <translation>Error printing the label. Check the print layout!
%1 - %2!

%3</translation>
    </message>
    <message>
        <source>Etiquetas : 1 de %1</source>
        <translation>Labels: 1 of %1</translation>
    </message>
    <message>
        <source>Etiquetas Impressas: %1 de %2</source>
        <translation>Labels printed: %1 of %2</translation>
    </message>
    <message>
        <source>Problemas com a impressão da Etiqueta Pallet!</source>
        <translation>Problems printing the pallet label!</translation>
    </message>
    <message>
        <source>%1 de %2 etiquetas não foram impressas.</source>
        <translation>%1 of %2 labels were not printed.</translation>
    </message>
    <message>
        <source>
Caixa registrada e não impressa: </source>
        <translation>
Box recorded and not printed: </translation>
    </message>
    <message>
        <source>Falha na impressão.</source>
        <translation>Printing failed.</translation>
    </message>
    <message>
        <source>A fila de impressão não concluiu o trabalho das etiquetas.</source>
        <translation>The print queue did not complete the labels&apos; job.</translation>
    </message>
    <message>
        <source>Caixas canceladas: %1</source>
        <translation>Boxes cancelled: %1</translation>
    </message>
    <message>
        <source>Caixas registradas sem impressão confirmada: %1</source>
        <translation>Boxes recorded without confirmed printing: %1</translation>
    </message>
    <message>
        <source>A fila de impressão não confirmou a impressão a tempo.</source>
        <translation>The print queue did not confirm the printing in time.</translation>
    </message>
</context>
<context>
    <name>InconsistencyReport</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting Posting Inconsistencies</translation>
    </message>
    <message>
        <source>Etiqueta Interna</source>
        <translation>Internal Label</translation>
    </message>
    <message>
        <source>Empresa: %1</source>
        <translation>Company: %1</translation>
    </message>
    <message>
        <source>Período: %1</source>
        <translation>Period: %1</translation>
    </message>
    <message>
        <source>Emissão: %1</source>
        <translation>Printed: %1</translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation>Page: %1</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a impressão do relatório.</source>
        <translation>Could not start printing the report.</translation>
    </message>
    <message>
        <source>Não foi possível concluir a impressão do relatório.</source>
        <translation>Could not finish printing the report.</translation>
    </message>
</context>
<context>
    <name>InternalLabelModels</name>
    <message>
        <source>Campo %1 não encontrado!</source>
        <translation>Field %1 not found!</translation>
    </message>
    <message>
        <source>Data Emissão</source>
        <translation>Issue Date</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Quantidade Emitida</source>
        <translation>Quantity Issued</translation>
    </message>
    <message>
        <source>Layout Etiqueta</source>
        <translation>Label Layout</translation>
    </message>
    <message>
        <source>Estação Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Cód. Bar Interna</source>
        <translation>Internal Barcode</translation>
    </message>
    <message>
        <source>Etiqueta Testeira</source>
        <translation>Box Label</translation>
    </message>
    <message>
        <source>O.P</source>
        <translation>P.O.</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Contrato</source>
        <translation>Contract</translation>
    </message>
    <message>
        <source>País</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Data Produção</source>
        <translation>Prod. Date</translation>
    </message>
    <message>
        <source>Data Etiqueta</source>
        <translation>Label Date</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter</translation>
    </message>
    <message>
        <source>Layout Etq</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Descrição da Etiqueta</source>
        <translation>Label Description</translation>
    </message>
    <message>
        <source>Observação</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>Imagem</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Etq. Previstas</source>
        <translation>Planned</translation>
    </message>
    <message>
        <source>Etq. Impressas</source>
        <translation>Printed</translation>
    </message>
    <message>
        <source>Pendente</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Etq. Pendentes</source>
        <translation>Pending Lbl.</translation>
    </message>
</context>
<context>
    <name>LabelPreview</name>
    <message>
        <source>O item não tem Layout de Etiqueta Interna.</source>
        <translation>The item has no internal label layout.</translation>
    </message>
    <message>
        <source>O SQL do Layout não retornou dados para o item.</source>
        <translation>The layout&apos;s SQL returned no data for the item.</translation>
    </message>
    <message>
        <source>Código de barras de exemplo: %1</source>
        <translation>Sample bar code: %1</translation>
    </message>
    <message>
        <source>Comandos não desenhados: %1</source>
        <translation>Commands not drawn: %1</translation>
    </message>
</context>
<context>
    <name>LabelPreviewPane</name>
    <message>
        <source>Pré-visualização</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>Library</name>
    <message>
        <source>O módulo de etiquetas não está iniciado.</source>
        <translation>The label module is not started.</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server date/time differs too much from the local computer.</translation>
    </message>
    <message>
        <source>O processo não tem QApplication: a janela não pode ser aberta.</source>
        <translation>The process has no QApplication: the window cannot be opened.</translation>
    </message>
</context>
<context>
    <name>LookupDialog</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
</context>
<context>
    <name>PortaImpressao</name>
    <message>
        <source>A porta de impressão não foi selecionada!</source>
        <translation>No printer port has been selected!</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao ler o arquivo %1: %2</source>
        <translation>Input/output error reading the file %1: %2</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao apagar o arquivo %1: %2</source>
        <translation>Input/output error deleting the file %1: %2</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao criar o arquivo %1: %2</source>
        <translation>Input/output error creating the file %1: %2</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao gravar o arquivo %1: %2</source>
        <translation>Input/output error writing the file %1: %2</translation>
    </message>
</context>
<context>
    <name>PrintRun</name>
    <message>
        <source>Atenção</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>A quantidade tem que ser maior que zero!</source>
        <translation>The quantity must be greater than zero!</translation>
    </message>
    <message>
        <source>A quantidade de Etiquetas informada (%1) somada a Quantidade já impressa (%2), ultrapassou a Quantidade Prevista(%3)! Por favor, verifique!</source>
        <translation>The number of labels entered (%1) plus the number already printed (%2) exceeds the planned number (%3)! Please check!</translation>
    </message>
    <message>
        <source>Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, pois o mesmo não possui o &quot;ID_ITEM_TABELA_PCP&quot; como parâmetro.</source>
        <translation>The label could not be printed! Check the layout&apos;s SQL: it does not have &quot;ID_ITEM_TABELA_PCP&quot; as a parameter.</translation>
    </message>
    <message>
        <source>Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, pois o mesmo possui mais parâmetros do que o permitido. O Layout deverá possuir apenas o &quot;ID_ITEM_TABELA_PCP&quot; como parâmetro.</source>
        <translation>The label could not be printed! Check the layout&apos;s SQL: it has more parameters than allowed. The layout must have only &quot;ID_ITEM_TABELA_PCP&quot; as a parameter.</translation>
    </message>
    <message>
        <source>Informe o Parâmetro %1 no Grupo Parâmetros Adicionais.</source>
        <translation>Enter parameter %1 in the Additional Parameters group.</translation>
    </message>
    <message>
        <source>É Necessário Informar um Layout de Etiqueta Interna, Verifique o cadastro da O.P.!</source>
        <translation>An internal label layout is required. Check the production order&apos;s record!</translation>
    </message>
    <message>
        <source>Layout (%1) está Inativo! Verifique!</source>
        <translation>Layout (%1) is inactive! Please check!</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao criar o arquivo %1: %2</source>
        <translation>Input/output error creating the file %1: %2</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao gravar o arquivo %1: %2</source>
        <translation>Input/output error writing the file %1: %2</translation>
    </message>
    <message>
        <source>A quantidade de Etiquetas informada (%1) ultrapassa o limite de %2 etiquetas internas por item (a sequência do código de barras tem 4 dígitos): o item já tem %3, restam %4. Nada foi gravado.</source>
        <translation>The number of labels entered (%1) exceeds the limit of %2 internal labels per item (the bar code&apos;s sequence has 4 digits): the item already has %3, %4 left. Nothing was recorded.</translation>
    </message>
    <message>
        <source>Impressão de etiquetas internas com falha. Estação: %1; item: %2; produto: %3; impressão: %4; motivo: %5; etiquetas registradas e não impressas: %6</source>
        <translation>Internal label printing failed. Workstation: %1; item: %2; product: %3; print: %4; reason: %5; labels recorded and not printed: %6</translation>
    </message>
    <message>
        <source>; enviadas, ainda pendentes no banco: %1</source>
        <translation>; sent, still pending in the database: %1</translation>
    </message>
</context>
<context>
    <name>PrintRunOutcome</name>
    <message>
        <source>Falha na impressão.</source>
        <translation>Printing failed.</translation>
    </message>
    <message>
        <source>%1 de %2 etiquetas desta impressão não foram impressas.
%3</source>
        <translation>%1 of %2 labels of this print run were not printed.
%3</translation>
    </message>
    <message>
        <source>
Etiquetas registradas e não impressas (estorne-as ou imprima-as de novo): </source>
        <translation>
Labels recorded and not printed (reverse or print them again): </translation>
    </message>
    <message>
        <source>
Etiquetas enviadas à impressora e ainda pendentes no banco (confira-as na impressora antes de imprimi-las de novo): </source>
        <translation>
Labels sent to the printer and still pending in the database (check them at the printer before printing them again): </translation>
    </message>
</context>
<context>
    <name>PrinterStatus</name>
    <message>
        <source>Impressora %1 com a cabeça aberta</source>
        <translation>Printer %1 has its print head open</translation>
    </message>
    <message>
        <source>Impressora %1 sem papel</source>
        <translation>Printer %1 is out of paper</translation>
    </message>
    <message>
        <source>Impressora %1 sem ribbon</source>
        <translation>Printer %1 is out of ribbon</translation>
    </message>
    <message>
        <source>Impressora %1 em pausa</source>
        <translation>Printer %1 is paused</translation>
    </message>
    <message>
        <source>Impressora %1 com o buffer de recepção cheio</source>
        <translation>Printer %1 has a full receive buffer</translation>
    </message>
</context>
<context>
    <name>PrinterTransport</name>
    <message>
        <source>

Código Técnico do Erro =&gt; %1</source>
        <translation>

Technical error code =&gt; %1</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>Problems opening the connection to printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>Problems opening printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>Problems sending data to the printer!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>Problems closing the connection to the printer!</translation>
    </message>
    <message>
        <source>Problemas ao acessar o arquivo de impressão &quot;%1&quot;!</source>
        <translation>Problems accessing the print file &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>Problems reading the print file &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !
Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>Default printer not found!
If there is no default printer, install one or print directly to the printer&apos;s port, selecting for example port &quot;LPT1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!</source>
        <translation>Problems adding the job to the print queue!</translation>
    </message>
    <message>
        <source>Problemas ao transferir dados da impressão para fila de Impressão!</source>
        <translation>Problems transferring the print data to the print queue!</translation>
    </message>
    <message>
        <source>Problemas ao escalonar impressão na fila de Impressão!</source>
        <translation>Problems scheduling the job in the print queue!</translation>
    </message>
</context>
<context>
    <name>PrivateFiles</name>
    <message>
        <source>Não foi possível criar a pasta temporária %1: %2</source>
        <translation>Could not create the temporary folder %1: %2</translation>
    </message>
</context>
<context>
    <name>ProductionValidation</name>
    <message>
        <source>Data de Validade(%1) inválida!!</source>
        <translation>Invalid expiry date (%1)!!</translation>
    </message>
    <message>
        <source>Rastreabilidade Ativada para esta OP!</source>
        <translation>Traceability is on for this production order!</translation>
    </message>
    <message>
        <source>Quantidade de Peças informada (%1) ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!</source>
        <translation>The number of pieces entered (%1) exceeds the remaining possible quantity (%2) for the raw material that entered production!</translation>
    </message>
    <message>
        <source>É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código =&gt; %1</source>
        <translation>The factory code must be set up in the production line records! Line code =&gt; %1</translation>
    </message>
    <message>
        <source>Ordem de Produção não informada!</source>
        <translation>Production order not given!</translation>
    </message>
    <message>
        <source>É necessário Informar!</source>
        <translation>It must be given!</translation>
    </message>
    <message>
        <source>Informe o Lote!</source>
        <translation>Enter the lot!</translation>
    </message>
    <message>
        <source>Informe o Produto!</source>
        <translation>Enter the product!</translation>
    </message>
    <message>
        <source>Informe a Quantidade de Peças!</source>
        <translation>Enter the number of pieces!</translation>
    </message>
    <message>
        <source>Tara inválida, não pode ser negativa!</source>
        <translation>Invalid tare, it cannot be negative!</translation>
    </message>
    <message>
        <source>Peso inválido!</source>
        <translation>Invalid weight!</translation>
    </message>
    <message>
        <source>Peso 0(zerado)!</source>
        <translation>Weight 0 (zero)!</translation>
    </message>
    <message>
        <source>Quantidade inferior à quantidade mínima exigida para cada caixa!</source>
        <translation>Quantity below the minimum required per box!</translation>
    </message>
    <message>
        <source>( Mínimo: %1 )</source>
        <translation>( Minimum: %1 )</translation>
    </message>
    <message>
        <source>Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )</source>
        <translation>Quantity above the maximum allowed per box! ( Maximum: %1 )</translation>
    </message>
    <message>
        <source>Deve estar entre %1 e %2</source>
        <translation>It must be between %1 and %2</translation>
    </message>
    <message>
        <source>Item em Pausa!</source>
        <translation>Item paused!</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>Item already completed!</translation>
    </message>
    <message>
        <source>Operação não permitida! Já existe lançamento de produção manual para este produto %1 e OP %2 !</source>
        <translation>Operation not allowed! A manual production entry already exists for product %1 and production order %2!</translation>
    </message>
    <message>
        <source>Idioma não cadastrado para o produto selecionado!</source>
        <translation>Language not registered for the selected product!</translation>
    </message>
    <message>
        <source>Data de Produção(%1) inválida!!</source>
        <translation>Invalid production date (%1)!!</translation>
    </message>
    <message>
        <source>A maior data possível setada nos parâmetros de Materiais (parâmetro &quot;Dias Futuro Estoque&quot;) é %1.</source>
        <translation>The latest possible date set in the Materials parameters (&quot;Dias Futuro Estoque&quot; parameter) is %1.</translation>
    </message>
    <message>
        <source>Altere o parâmetro ou modifique a data de produção na Ordem de Produção.</source>
        <translation>Change the parameter or the production date in the production order.</translation>
    </message>
    <message>
        <source>Ordem de Produção não Iniciada pelo Controle de Produção!</source>
        <translation>Production order not started by production control!</translation>
    </message>
    <message>
        <source>Rendimento ativado!!!</source>
        <translation>Yield control is on!!!</translation>
    </message>
    <message>
        <source>Produto %1 não possui &quot;parâmetro de rendimento&quot; cadastrado.</source>
        <translation>Product %1 has no &quot;yield parameter&quot; registered.</translation>
    </message>
    <message>
        <source>Processo abortado!</source>
        <translation>Process aborted!</translation>
    </message>
    <message>
        <source>Rastreio de origem inválido: %1</source>
        <translation>Invalid source trace: %1</translation>
    </message>
    <message>
        <source>Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5</source>
        <translation>Attention! Insufficient balance to produce! Quantity received: %1 Kg, quantity produced %2 Kg. Receiving order %3 of %4 Trace ID: %5</translation>
    </message>
</context>
<context>
    <name>SearchLookupDialog</name>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>Informe a coluna da pesquisa!</source>
        <translation>Choose the column to search!</translation>
    </message>
    <message>
        <source>Informe o operador da pesquisa!</source>
        <translation>Choose the search operator!</translation>
    </message>
</context>
<context>
    <name>SharedRoutines</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
    <message>
        <source>Sequence %1 não existe!</source>
        <translation>Sequence %1 does not exist!</translation>
    </message>
    <message>
        <source>Tipo de dado inválido!</source>
        <translation>Invalid data type!</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical details</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>O relatório de inconsistências contábeis não está disponível.</source>
        <translation>The accounting inconsistency report is not available.</translation>
    </message>
    <message>
        <source>****** Mensagem Exibida ******</source>
        <translation>****** Message Shown ******</translation>
    </message>
    <message>
        <source>****** Mensagem Técnica ******</source>
        <translation>****** Technical Message ******</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInterna</name>
    <message>
        <source>Impressão Etiqueta Interna</source>
        <translation>Internal Label Printing</translation>
    </message>
    <message>
        <source>&amp;Localiza</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Localiza</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>&amp;Imprimir</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>&amp;Estornar Impressão</source>
        <translation>&amp;Reverse Printing</translation>
    </message>
    <message>
        <source>Estornar Etiquetas</source>
        <translation>Reverse labels</translation>
    </message>
    <message>
        <source>&amp;Carregar GRF</source>
        <translation>&amp;Load GRF</translation>
    </message>
    <message>
        <source>Carregar GRF para Impressora</source>
        <translation>Load GRF into the printer</translation>
    </message>
    <message>
        <source>Linha Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <source>Data Programação</source>
        <translation>Schedule Date</translation>
    </message>
    <message>
        <source>Consulta Layout Etiqueta</source>
        <translation>View label layout</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>A OP já está com a Produção Encerrada! Não é possível fazer impressão das etiquetas internas!</source>
        <translation>Production of this order is already closed! Internal labels cannot be printed!</translation>
    </message>
    <message>
        <source>Não é possível iniciar a impressão da etiqueta interna pois a Ordem Produção (%1) ainda não foi liberada para iniciar os processos de produção!</source>
        <translation>Internal label printing cannot start because production order (%1) has not yet been released for production!</translation>
    </message>
    <message>
        <source>Nome do arquivo da etiqueta não informado!</source>
        <translation>The label file name is missing!</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
    <message>
        <source>Campo %1 não encontrado!</source>
        <translation>Field %1 not found!</translation>
    </message>
    <message>
        <source>Imprimir &amp;Pendentes</source>
        <translation>Print &amp;Pending</translation>
    </message>
    <message>
        <source>Imprimir de novo as etiquetas registradas e não impressas do item</source>
        <translation>Print the item&apos;s recorded and unprinted labels again</translation>
    </message>
    <message>
        <source>Item %1 (produto %2): %3</source>
        <translation>Item %1 (product %2): %3</translation>
    </message>
    <message>
        <source>Esta estação tem %1 etiqueta(s) registrada(s) e não impressa(s). Imprima-as de novo (&quot;Imprimir Pendentes&quot;) ou estorne-as.
%2</source>
        <translation>This workstation has %1 label(s) recorded and not printed. Print them again (&quot;Print Pending&quot;) or reverse them.
%2</translation>
    </message>
    <message>
        <source>Não há etiquetas pendentes neste item.</source>
        <translation>This item has no pending labels.</translation>
    </message>
    <message>
        <source>As etiquetas pendentes deste item só podem ser estornadas: o layout não é do novo tipo.</source>
        <translation>This item&apos;s pending labels can only be reversed: the layout is not of the new kind.</translation>
    </message>
    <message>
        <source>%1 etiqueta(s) pendente(s) impressa(s) de novo.</source>
        <translation>%1 pending label(s) printed again.</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInternaDetalhe</name>
    <message>
        <source>Impressão Etiqueta Interna Detalhe</source>
        <translation>Internal Label Printing - Details</translation>
    </message>
    <message>
        <source>&amp;Etiquetas</source>
        <translation>&amp;Labels</translation>
    </message>
    <message>
        <source>Imprime a Etiqueta</source>
        <translation>Prints the label</translation>
    </message>
    <message>
        <source>&amp;Porta</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>Seleciona a porta de impressão</source>
        <translation>Selects the printer port</translation>
    </message>
    <message>
        <source>Quantidade Etiquetas</source>
        <translation>Number of Labels</translation>
    </message>
    <message>
        <source>Gerando Etiquetas</source>
        <translation>Generating labels</translation>
    </message>
    <message>
        <source>Parâmetros Adicionais</source>
        <translation>Additional Parameters</translation>
    </message>
    <message>
        <source>Parâmetro</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Etiquetas geradas !</source>
        <translation>Labels generated!</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInternaGRF</name>
    <message>
        <source>Selecionar Pacotes GRF</source>
        <translation>Select GRF Packages</translation>
    </message>
    <message>
        <source>&amp;Arquivos</source>
        <translation>&amp;Files</translation>
    </message>
    <message>
        <source>Envia .GRF para a Impressora</source>
        <translation>Sends .GRF to the printer</translation>
    </message>
    <message>
        <source>&amp;Porta</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>Porta Impressora</source>
        <translation>Printer port</translation>
    </message>
    <message>
        <source>Código Pacote</source>
        <translation>Package Code</translation>
    </message>
    <message>
        <source>Descrição Pacote</source>
        <translation>Package Description</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Arquivo GRF</source>
        <translation>GRF File</translation>
    </message>
    <message>
        <source>Pacote</source>
        <translation>Package</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>Pacotes</source>
        <translation>Packages</translation>
    </message>
    <message>
        <source>Layouts Utilizados</source>
        <translation>Layouts Used</translation>
    </message>
    <message>
        <source>A porta de impressão não foi selecionada!</source>
        <translation>No printer port has been selected!</translation>
    </message>
    <message>
        <source>É Necessário selecionar ao menos um pacote com arquivo!</source>
        <translation>Select at least one package with a file!</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInternaGRF_Enviar</name>
    <message>
        <source>Operation aborted</source>
        <translation>Operation aborted</translation>
    </message>
    <message>
        <source>Selecionar Arquivos</source>
        <translation>Select Files</translation>
    </message>
    <message>
        <source>&amp;Enviar</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>Envia .GRF para a Impressora</source>
        <translation>Sends .GRF to the printer</translation>
    </message>
    <message>
        <source>É Necessário selecionar ao menos um arquivo!</source>
        <translation>Select at least one file!</translation>
    </message>
    <message>
        <source>FALHA: %1. Arquivo %2</source>
        <translation>FAILED: %1. File %2</translation>
    </message>
    <message>
        <source>Procedimento de Envio concluído!</source>
        <translation>Sending finished!</translation>
    </message>
    <message>
        <source>Procedimento de Envio concluído com falhas, verifique e tente novamente!</source>
        <translation>Sending finished with failures, check and try again!</translation>
    </message>
    <message>
        <source>Porta inválida! (%1)</source>
        <translation>Invalid port! (%1)</translation>
    </message>
    <message>
        <source>FALHA: Acesso Negado. Arquivo %1</source>
        <translation>FAILED: Access denied. File %1</translation>
    </message>
    <message>
        <source>SUCESSO: Arquivo %1 OK!</source>
        <translation>SUCCESS: File %1 OK!</translation>
    </message>
    <message>
        <source>Enviado com sucesso!</source>
        <translation>Sent successfully!</translation>
    </message>
    <message>
        <source>Falhou</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>%1: %2 × %3 pontos</source>
        <translation>%1: %2 × %3 dots</translation>
    </message>
    <message>
        <source>O arquivo não tem imagem que a impressora desenhe.</source>
        <translation>The file holds no image the printer would draw.</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInternaJustificativa</name>
    <message>
        <source>Esta impressão já foi estornada! Atualize a consulta e tente novamente.</source>
        <translation>This printing has already been reversed! Refresh the list and try again.</translation>
    </message>
    <message>
        <source>Justificativa</source>
        <translation>Justification</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Deseja estornar estas etiquetas?</source>
        <translation>Reverse these labels?</translation>
    </message>
    <message>
        <source>É Necessário informar uma justificativa maior que quinze caracteres!</source>
        <translation>The justification must be longer than fifteen characters!</translation>
    </message>
    <message>
        <source>Não é possível estornar a impressão pois já foram geradas etiquetas testeiras para esse item!</source>
        <translation>The printing cannot be reversed because box labels have already been generated for this item!</translation>
    </message>
    <message>
        <source>É necessário selecionar pelo menos um registro!</source>
        <translation>Select at least one row!</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>Erro no filtro!</source>
        <translation>Filter error!</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Searches anywhere in the field</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Searches at the start of the field</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Searches at the end of the field</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal2</name>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>A primeira coluna da pesquisa de seleção múltipla deve ser SEL.</source>
        <translation>The first column of a multiple-selection search must be SEL.</translation>
    </message>
    <message>
        <source>A pesquisa mostra no máximo %1 colunas além de SEL; a consulta tem %2.</source>
        <translation>The search shows at most %1 columns besides SEL; the query has %2.</translation>
    </message>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Choose one of the states, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
    <message>
        <source>Campo %1 não encontrado!</source>
        <translation>Field %1 not found!</translation>
    </message>
    <message>
        <source>Coluna %1 fora do resultado.</source>
        <translation>Column %1 is outside the result.</translation>
    </message>
</context>
<context>
    <name>TF_PortaImpressao</name>
    <message>
        <source>Porta Impressão</source>
        <translation>Printer Port</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Confirma a Porta de Impressão</source>
        <translation>Confirms the printer port</translation>
    </message>
    <message>
        <source>Porta</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Salvar &amp;PDF</source>
        <translation>Save &amp;PDF</translation>
    </message>
    <message>
        <source>Salvar o relatório em arquivo PDF</source>
        <translation>Save the report as a PDF file</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>Total:%1</source>
        <translation>Total:%1</translation>
    </message>
    <message>
        <source>Nenhuma impressora padrão está configurada!</source>
        <translation>No default printer is set up!</translation>
    </message>
    <message>
        <source>Salvar relatório em PDF</source>
        <translation>Save report as PDF</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the window</translation>
    </message>
</context>
<context>
    <name>ZplRenderer</name>
    <message>
        <source>Código de barras %1 sem dados.</source>
        <translation>%1 bar code without data.</translation>
    </message>
    <message>
        <source>Código de barras %1 recusado: %2</source>
        <translation>%1 bar code refused: %2</translation>
    </message>
    <message>
        <source>Imagem %1 não carregada na impressora.</source>
        <translation>Image %1 not loaded in the printer.</translation>
    </message>
    <message>
        <source>Código de barras %1 não desenhado na pré-visualização.</source>
        <translation>Bar code %1 not drawn in the preview.</translation>
    </message>
    <message>
        <source>A etiqueta (%1 × %2 pontos) é maior que o máximo da impressora (%3 × %4 pontos a %5 dpi).</source>
        <translation>The label (%1 × %2 dots) is larger than the printer&apos;s maximum (%3 × %4 dots at %5 dpi).</translation>
    </message>
    <message>
        <source>Sem memória para desenhar a etiqueta.</source>
        <translation>Not enough memory to draw the label.</translation>
    </message>
</context>
<context>
    <name>db</name>
    <message>
        <source>Banco de dados %1 não encontrado.</source>
        <translation>Database %1 not found.</translation>
    </message>
    <message>
        <source>Sem conexão com o banco de dados (%1).</source>
        <translation>No connection to the database (%1).</translation>
    </message>
    <message>
        <source>Conexão com o banco de dados perdida (%1).</source>
        <translation>Connection to the database lost (%1).</translation>
    </message>
    <message>
        <source>Parâmetros de conexão inválidos (%1).</source>
        <translation>Invalid connection parameters (%1).</translation>
    </message>
    <message>
        <source>Não foi possível conectar ao banco de dados (%1): %2</source>
        <translation>Could not connect to the database (%1): %2</translation>
    </message>
    <message>
        <source>O comando %1.</source>
        <translation>The statement %1.</translation>
    </message>
    <message>
        <source>Transação desfeita: um comando dentro dela falhou.</source>
        <translation>Transaction rolled back: a statement inside it failed.</translation>
    </message>
    <message>
        <source>Conexão com o banco de dados perdida.</source>
        <translation>Connection to the database lost.</translation>
    </message>
    <message>
        <source>Erro desconhecido do banco de dados.</source>
        <translation>Unknown database error.</translation>
    </message>
    <message>
        <source>O parâmetro :%1 não recebeu valor.</source>
        <translation>Parameter :%1 was given no value.</translation>
    </message>
    <message>
        <source>O comando não tem o parâmetro :%1.</source>
        <translation>The statement has no parameter :%1.</translation>
    </message>
    <message>
        <source>Valor inválido para o parâmetro :%1: %2</source>
        <translation>Invalid value for parameter :%1: %2</translation>
    </message>
    <message>
        <source>Valor inválido para o parâmetro :%1: %2.</source>
        <translation>Invalid value for parameter :%1: %2.</translation>
    </message>
    <message>
        <source>Linha %1 fora do resultado (%2 linhas).</source>
        <translation>Row %1 is outside the result (%2 rows).</translation>
    </message>
    <message>
        <source>Coluna %1 fora do resultado.</source>
        <translation>Column %1 is outside the result.</translation>
    </message>
    <message>
        <source>A consulta não está aberta.</source>
        <translation>The query is not open.</translation>
    </message>
    <message>
        <source>Campo %1 não encontrado.</source>
        <translation>Field %1 not found.</translation>
    </message>
    <message>
        <source>Linha %1, coluna %2 fora do resultado.</source>
        <translation>Row %1, column %2 is outside the result.</translation>
    </message>
    <message>
        <source>contém o caractere nulo (U+0000) na posição %1</source>
        <translation>contains the null character (U+0000) at position %1</translation>
    </message>
    <message>
        <source>contém um substituto UTF-16 isolado (U+%1) na posição %2</source>
        <translation>contains a lone UTF-16 surrogate (U+%1) at position %2</translation>
    </message>
    <message>
        <source>não é UTF-8 válido (byte 0x%1 na posição %2)</source>
        <translation>is not valid UTF-8 (byte 0x%1 at position %2)</translation>
    </message>
    <message>
        <source>número não finito (%1)</source>
        <translation>non-finite number (%1)</translation>
    </message>
    <message>
        <source>+infinito</source>
        <translation>+infinity</translation>
    </message>
    <message>
        <source>-infinito</source>
        <translation>-infinity</translation>
    </message>
    <message>
        <source>o texto %1</source>
        <translation>the text %1</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados foi perdida. O trabalho em andamento foi interrompido; feche a janela e abra o módulo novamente.</source>
        <translation>The connection to the database was lost. The work in progress was stopped; close the window and open the module again.</translation>
    </message>
    <message>
        <source>Comando depois do fim da transação.</source>
        <translation>Statement after the end of the transaction.</translation>
    </message>
</context>
<context>
    <name>lookup</name>
    <message>
        <source>Operador de pesquisa desconhecido: %1</source>
        <translation>Unknown search operator: %1</translation>
    </message>
</context>
<context>
    <name>ui</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Não foi possível executar a operação na linha de execução da tela.</source>
        <translation>Could not run the operation on the user-interface thread.</translation>
    </message>
</context>
</TS>
