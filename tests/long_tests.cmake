# Read by CTest after the discovered tests. The longest tests start first,
# so that on a clean build folder (CTest has not yet timed the tests itself)
# none of them starts late and runs on alone while the others have ended.
# The costs are their seconds in the sanitizer build.
foreach(test_cost
        "store.DeepTree.WalksEndOnAChainOfThirtyThousandClasses=430"
        "store.Duplicate.VerifiersArriveWholeOverEveryPairOfCryptModes=380"
        "store.DeepTree.CopiesAndDeletionsReachTheBottom=240"
        "store.DeepTree.EmptyChainIsCleanedUpWhole=215"
        "store.ConcurrentImportTest.TwoProgramsImportingAtOnceLoseNothing=140"
        "toolkit.BlankDocumentViewTest.EachBlankShowsInTheOfficeFrame=30"
        "toolkit.BlankDocumentsScriptTest.MakesThreeBlanksThatPassTheSameChecks=30")
  string(REPLACE "=" ";" pair "${test_cost}")
  list(GET pair 0 test)
  list(GET pair 1 cost)
  set_tests_properties("${test}" PROPERTIES COST ${cost})
endforeach()

# The tests that put the user manual beside the test program and take it away
# again take turns: each expects the folder as it left it.
set_tests_properties(
  "browser.BrowserPanesTest.TheManualIsReportedMissingOrFoundBesideTheProgramOrInAnInstall"
  "browser.BrowserPanesTest.AManualTheOfficeViewerCannotShowGivesItsMessageInPanel1"
  PROPERTIES RESOURCE_LOCK manual_beside_test_program)
